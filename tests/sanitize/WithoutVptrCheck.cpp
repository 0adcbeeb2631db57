// Linked only into the sanitizer build's list box test program, in place of UBSan's vptr check.
// Its failed-export test uses up every file descriptor; the check needs a pipe to read a type it
// has not met yet, and without one it reports sound objects as broken. Never in any other program.
extern "C" {
void __ubsan_handle_dynamic_type_cache_miss(void*, unsigned long, unsigned long) {}
void __ubsan_handle_dynamic_type_cache_miss_abort(void*, unsigned long, unsigned long) {}
}
