// orbiteka-test-close-window WINDOW: asks an X window to close the way a
// window manager does when its close button is pressed, with a
// WM_DELETE_WINDOW message of the WM_PROTOCOLS kind (the window tests run
// on a bare X server, which has no window manager). DISPLAY names the
// server. Prints "sent" once the server has the message, so that a caller
// can time what follows; exit status 0 when the message was sent, 1 when it
// could not be, 2 on a usage error.
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: orbiteka-test-close-window WINDOW\n", stderr);
    return 2;
  }
  char* end = nullptr;
  const unsigned long window = std::strtoul(argv[1], &end, 0);
  if (end == argv[1] || *end != '\0') {
    std::fputs("orbiteka-test-close-window: the window is a number\n", stderr);
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fputs("orbiteka-test-close-window: cannot open the display\n", stderr);
    return 1;
  }
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  const Status sent = XSendEvent(display, window, False, NoEventMask, &event);
  XSync(display, False);
  if (sent != 0) {
    std::puts("sent");
    std::fflush(stdout);
  }
  XCloseDisplay(display);
  return sent != 0 ? 0 : 1;
}
