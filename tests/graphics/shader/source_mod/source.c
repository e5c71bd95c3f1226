/* A test mod that hands the shader table source text: one vertex and one pixel shader when it
 * is loaded, and says which ids it got. */
#include <stdio.h>

#include "api/OxelHost.h"

int OXEL_CALL OxelInit(const OxelHost* host) {
    char line[96];
    const int vertex = host->shader->AssembleVertexShader(
        host->handle,
        "vs.1.1\ndp4 oPos.x, v0, c0\ndp4 oPos.y, v0, c1\ndp4 oPos.zw, v0, c2\nmov oD0, v2\n", NULL);
    const int pixel = host->shader->AssemblePixelShader(host->handle, "ps.1.1\nmul r0, v0, c1\n");
    snprintf(line, sizeof line, "vertex %d, pixel %d", vertex, pixel);
    host->Log(host->handle, OXEL_LOG_INFO, line);
    return 0;
}

void OXEL_CALL OxelShutdown(void) {}
