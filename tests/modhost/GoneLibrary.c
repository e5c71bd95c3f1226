/* A library a test mod depends on and that is never installed beside it. */
int VestrelTestGoneRoutine(void) { return 0; }
