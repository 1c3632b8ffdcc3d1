/* Preloaded into the door: notes the length of every write() and writev()
 * to descriptor 1 (its standard output, the caller's line on stdio) as one
 * line of the file named by WRITE_COUNTER_LOG, so that a whole-process run
 * can count the writes the caller's bytes arrive in. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

static int log_fd = -2;

static void note(const char *kind, size_t length) {
  if (log_fd == -2) {
    const char *path = getenv("WRITE_COUNTER_LOG");
    log_fd = path ? (int)syscall(SYS_openat, AT_FDCWD, path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644) : -1;
  }
  if (log_fd < 0) return;
  char line[64];
  int n = snprintf(line, sizeof line, "%s %zu\n", kind, length);
  if (n > 0) syscall(SYS_write, log_fd, line, (size_t)n);
}

ssize_t write(int fd, const void *buf, size_t count) {
  if (fd == 1) note("write", count);
  return syscall(SYS_write, fd, buf, count);
}

ssize_t writev(int fd, const struct iovec *iov, int iovcnt) {
  if (fd == 1) {
    size_t total = 0;
    for (int i = 0; i < iovcnt; ++i) total += iov[i].iov_len;
    note("writev", total);
  }
  return syscall(SYS_writev, fd, iov, iovcnt);
}
