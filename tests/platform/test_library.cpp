// Loaded by the dynamic library tests.
extern "C" __attribute__((visibility("default"))) int olvex_test_answer(int x) { return x * 2 + 1; }
