/* A library the loader tests load: its load-time constructor writes the file
   $KIV_TEST_MARKER_DIR/<KIV_MODULE_NAME>.loaded, so a test can tell whether
   any of its code ran. Plain C, so that dlclose really unmaps it. */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

__attribute__((constructor)) static void kiv_test_module_loaded(void) {
  const char *dir = getenv("KIV_TEST_MARKER_DIR");
  if (dir == NULL) {
    return;
  }
  char path[4096];
  if (snprintf(path, sizeof(path), "%s/%s.loaded", dir, KIV_MODULE_NAME) >= (int)sizeof(path)) {
    return;
  }
  const int fd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd >= 0) {
    (void)!write(fd, "x", 1);
    close(fd);
  }
}

#ifdef KIV_WITH_ENTRY_POINT
/* Answers 0 to the host's two commands (2: log callback, 1: create the
   factory), -1 to anything else. */
__attribute__((visibility("default"))) int kiv_entry_point(int cmd, void *data) {
  (void)data;
  return (cmd == 1 || cmd == 2) ? 0 : -1;
}
#endif

/* Defined in both modules, never required. */
__attribute__((visibility("default"))) int kiv_test_module_id(void) { return KIV_MODULE_ID; }
