/* Starts a program and times it from exec to its first window being mapped (a MapNotify on the
 * root window, selected before the fork, so nothing is missed or polled), then to the first
 * picture drawn into that window: the window is watched with XDamage from its map on; the
 * first report is the map's exposure, the second the first frame presented. From the map on,
 * the window's pixels are also read back (XShmGetImage, about every half millisecond): the
 * first read with a pixel that is not black is what a player first sees ("pixel_ms"), and
 * the first read that differs from that first picture in more than a fifth of its pixels is
 * the next screen ("next_ms": the menu after a splash; -1 when the picture has not changed so
 * within 4 s of the first one). With --hold S it then waits S seconds and reads the process's
 * memory from /proc/PID/smaps_rollup, then ends it.
 *
 *   maptime [--hold S] -- PROGRAM ARGS...
 * prints:  map_ms=116.2 drawn_ms=190.4 pixel_ms=150.3 next_ms=1210.0 [rss_kib=... anon_kib=...
 *          heap_kib=... file_kib=...]
 * (drawn_ms=-1: nothing drawn within 20 s of the start; heap_kib: the anonymous pages of the
 * [heap] mapping, the part of anon_kib that malloc's main arena holds; the rest is mmap'd
 * blocks, thread arenas and stacks, relocated library pages.)
 */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xdamage.h>
#include <stdint.h>
#include <sys/ipc.h>
#include <sys/shm.h>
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

/* The window's pixels, read back through shared memory; resized with the window. */
typedef struct {
  XImage* img;
  XShmSegmentInfo shm;
  int w, h;
  uint32_t* first; /* the first picture that was not all black */
} Reader;

static int g_xerror = 0;
static int ignore_errors(Display* d, XErrorEvent* e) {
  (void)d;
  (void)e;
  g_xerror = 1;
  return 0;
}

static void reader_free(Display* d, Reader* r) {
  if (!r->img) return;
  XShmDetach(d, &r->shm);
  XDestroyImage(r->img);
  shmdt(r->shm.shmaddr);
  r->img = NULL;
}

/* Reads the window; 0 when it could not be read (gone, unmapped, no MIT-SHM). */
static int reader_read(Display* d, Window win, Reader* r) {
  XWindowAttributes a;
  g_xerror = 0;
  if (!XGetWindowAttributes(d, win, &a) || g_xerror || a.map_state != IsViewable) return 0;
  if (!r->img || a.width != r->w || a.height != r->h) {
    reader_free(d, r);
    free(r->first);
    r->first = NULL;
    r->img =
        XShmCreateImage(d, a.visual, (unsigned)a.depth, ZPixmap, NULL, &r->shm, (unsigned)a.width, (unsigned)a.height);
    if (!r->img) return 0;
    r->shm.shmid = shmget(IPC_PRIVATE, (size_t)r->img->bytes_per_line * (size_t)r->img->height, IPC_CREAT | 0600);
    r->shm.shmaddr = r->img->data = shmat(r->shm.shmid, NULL, 0);
    shmctl(r->shm.shmid, IPC_RMID, NULL);
    r->shm.readOnly = False;
    XShmAttach(d, &r->shm);
    r->w = a.width;
    r->h = a.height;
  }
  g_xerror = 0;
  if (!XShmGetImage(d, win, r->img, 0, 0, AllPlanes) || g_xerror) return 0;
  XSync(d, False);
  return !g_xerror && r->img->bits_per_pixel == 32;
}

static uint32_t pixel_at(const Reader* r, int x, int y) {
  return *(const uint32_t*)(r->img->data + (size_t)y * (size_t)r->img->bytes_per_line + (size_t)x * 4) & 0xffffffu;
}

static int any_lit(const Reader* r) {
  for (int y = 0; y < r->h; ++y)
    for (int x = 0; x < r->w; ++x)
      if (pixel_at(r, x, y)) return 1;
  return 0;
}

static void keep_first(Reader* r) {
  r->first = malloc((size_t)r->w * (size_t)r->h * 4);
  for (int y = 0; y < r->h; ++y)
    for (int x = 0; x < r->w; ++x) r->first[(size_t)y * (size_t)r->w + (size_t)x] = pixel_at(r, x, y);
}

/* Whether more than a fifth of the pixels differ from the first picture (by more than a few
 * levels in any channel, so dithering and a blinking cursor do not count). */
static int changed_screen(const Reader* r) {
  long differ = 0, limit = (long)r->w * r->h / 5;
  for (int y = 0; y < r->h; ++y)
    for (int x = 0; x < r->w; ++x) {
      uint32_t a = pixel_at(r, x, y), b = r->first[(size_t)y * (size_t)r->w + (size_t)x];
      for (int c = 0; c < 24; c += 8) {
        int da = (int)((a >> c) & 0xff) - (int)((b >> c) & 0xff);
        if (da > 8 || da < -8) {
          if (++differ > limit) return 1;
          break;
        }
      }
    }
  return 0;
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
  const int canShm = XShmQueryExtension(d);
  XSetErrorHandler(ignore_errors);
  double mapped = -1, drawn = -1, lit = -1, next = -1;
  int damaged = 0;
  Window win = None;
  Reader reader = {0};
  double deadline = t0 + 20000;
  while (now_ms() < deadline) {
    while (XPending(d)) {
      XEvent e;
      XNextEvent(d, &e);
      if (e.type == MapNotify && mapped < 0) {
        mapped = now_ms() - t0;
        win = e.xmap.window;
        if (canDamage) XDamageCreate(d, e.xmap.window, XDamageReportNonEmpty);
        XFlush(d);
      } else if (canDamage && e.type == damageEvent + XDamageNotify) {
        // The first report is the map's own exposure; the next one is the first picture.
        XDamageSubtract(d, ((XDamageNotifyEvent*)&e)->damage, None, None);
        if (++damaged == 2) drawn = now_ms() - t0;
      }
    }
    if (win != None && canShm && next < 0 && reader_read(d, win, &reader)) {
      const double t = now_ms() - t0;
      if (lit < 0 && any_lit(&reader)) {
        lit = t;
        keep_first(&reader);
      } else if (lit >= 0 && reader.first && changed_screen(&reader)) {
        next = t;
      }
    }
    const int pixelsDone = !canShm || next >= 0 || (lit >= 0 && now_ms() - t0 > lit + 4000);
    if (mapped >= 0 && (drawn >= 0 || !canDamage) && pixelsDone) break;
    int st;
    if (waitpid(pid, &st, WNOHANG) == pid) {
      fprintf(stderr, "maptime: %s exited before mapping a window\n", cmd[0]);
      return 1;
    }
    struct timespec ts = {0, 200000};
    nanosleep(&ts, NULL);
  }
  reader_free(d, &reader);
  free(reader.first);
  printf("map_ms=%.1f drawn_ms=%.1f pixel_ms=%.1f next_ms=%.1f", mapped, drawn, lit, next);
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
