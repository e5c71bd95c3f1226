/* A library for the library-loading tests: one export that answers a value. */
__attribute__((visibility("default"))) int SampleAnswer(void) { return 42; }
