// comment
VS.1.1 ; version
	mad r1.xw, -v0.wzyx, c95.x, r1
add r0, r0, v0
dp3 r2, r0, -c1
mov oFog, r2.x
mov oT7.xy, a0
frc r3, r2
lrp r4, r3, r2, r1
slt r5, r4, c2
sge r6.rgba, r5.abgr, v15
