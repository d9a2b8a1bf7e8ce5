/* Starts a program and times it from exec to its first window being mapped (a MapNotify on the
 * root window, selected before the fork, so nothing is missed or polled), then to the first
 * picture drawn into that window: the window is watched with XDamage from its map on; the
 * first report is the map's exposure, the second the first frame presented. With --hold S it
 * then waits S seconds and reads the process's memory from /proc/PID/smaps_rollup, then ends it.
 *
 *   maptime [--hold S] -- PROGRAM ARGS...
 * prints:  map_ms=116.2 drawn_ms=190.4 [rss_kib=... anon_kib=... heap_kib=... file_kib=...]
 * (drawn_ms=-1: nothing drawn within 20 s of the start; heap_kib: the anonymous pages of the
 * [heap] mapping, the part of anon_kib that malloc's main arena holds; the rest is mmap'd
 * blocks, thread arenas and stacks, relocated library pages.)
 */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double now_ms(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static long field(const char* text, const char* name) {
  const char* p = strstr(text, name);
  return p ? atol(p + strlen(name)) : -1;
}

/* The Anonymous: figure of the [heap] mapping in /proc/PID/smaps (0 when there is none). */
static long heap_anon(pid_t pid) {
  char path[64], line[512];
  snprintf(path, sizeof path, "/proc/%d/smaps", (int)pid);
  FILE* f = fopen(path, "r");
  if (!f) return -1;
  long kib = 0;
  int in_heap = 0;
  while (fgets(line, sizeof line, f)) {
    /* A mapping's header line: "start-end perms offset dev inode [name]". */
    unsigned long lo, hi;
    char dash;
    if (sscanf(line, "%lx%c%lx", &lo, &dash, &hi) == 3 && dash == '-') {
      in_heap = strstr(line, "[heap]") != NULL;
      continue;
    }
    if (in_heap && strncmp(line, "Anonymous:", 10) == 0) kib += atol(line + 10);
  }
  fclose(f);
  return kib;
}

int main(int argc, char** argv) {
  double hold = 0;
  int i = 1;
  for (; i < argc && strcmp(argv[i], "--") != 0; ++i)
    if (strcmp(argv[i], "--hold") == 0 && i + 1 < argc) hold = atof(argv[++i]);
  if (i + 1 >= argc) {
    fprintf(stderr, "usage: maptime [--hold S] -- PROGRAM ARGS...\n");
    return 2;
  }
  char** cmd = argv + i + 1;
  Display* d = XOpenDisplay(NULL);
  if (!d) {
    fprintf(stderr, "maptime: no X display\n");
    return 1;
  }
  XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
  XSync(d, False);
  double t0 = now_ms();
  pid_t pid = fork();
  if (pid == 0) {
    execvp(cmd[0], cmd);
    _exit(127);
  }
  int damageEvent = 0, damageError = 0;
  const int canDamage = XDamageQueryExtension(d, &damageEvent, &damageError);
  double mapped = -1, drawn = -1;
  int damaged = 0;
  double deadline = t0 + 20000;
  while (now_ms() < deadline) {
    while (XPending(d)) {
      XEvent e;
      XNextEvent(d, &e);
      if (e.type == MapNotify && mapped < 0) {
        mapped = now_ms() - t0;
        if (canDamage) XDamageCreate(d, e.xmap.window, XDamageReportNonEmpty);
        XFlush(d);
      } else if (canDamage && e.type == damageEvent + XDamageNotify) {
        // The first report is the map's own exposure; the next one is the first picture.
        XDamageSubtract(d, ((XDamageNotifyEvent*)&e)->damage, None, None);
        if (++damaged == 2) drawn = now_ms() - t0;
      }
    }
    if (mapped >= 0 && (drawn >= 0 || !canDamage)) break;
    int st;
    if (waitpid(pid, &st, WNOHANG) == pid) {
      fprintf(stderr, "maptime: %s exited before mapping a window\n", cmd[0]);
      return 1;
    }
    struct timespec ts = {0, 200000};
    nanosleep(&ts, NULL);
  }
  printf("map_ms=%.1f drawn_ms=%.1f", mapped, drawn);
  if (hold > 0 && mapped >= 0) {
    struct timespec ts = {(time_t)hold, (long)((hold - (long)hold) * 1e9)};
    nanosleep(&ts, NULL);
    char path[64], buf[8192];
    snprintf(path, sizeof path, "/proc/%d/smaps_rollup", (int)pid);
    FILE* f = fopen(path, "r");
    size_t n = f ? fread(buf, 1, sizeof buf - 1, f) : 0;
    if (f) fclose(f);
    buf[n] = 0;
    long rss = field(buf, "\nRss:"), anon = field(buf, "\nAnonymous:");
    printf(" rss_kib=%ld anon_kib=%ld heap_kib=%ld file_kib=%ld", rss, anon, heap_anon(pid), rss - anon);
  }
  printf("\n");
  fflush(stdout);
  kill(pid, SIGTERM);
  for (int k = 0; k < 40; ++k) {
    int st;
    if (waitpid(pid, &st, WNOHANG) == pid) return 0;
    struct timespec ts = {0, 50000000};
    nanosleep(&ts, NULL);
  }
  kill(pid, SIGKILL);
  waitpid(pid, NULL, 0);
  return 0;
}
