// Key maps of the message handlers.
#include "platform/key_map.h"

// A key not listed gives 0 here, whereas GetKeyPressChar passes it through unchanged. Key 23 has
// no action, though GetKeyPressChar does translate it.
int GetKeyVxAction(unsigned long key) {
  switch (key) {
    case 19: return 3;
    case 20: return 4;
    case 21: return 2;
    case 22: return 1;
    case 24: return 5;
    case 25: return 6;
    case 27: return 15;
    case 70: return 14;
    case 76: return 8;
    case 82: return 7;
    case 83: return 13;
    case 86: return 10;
    case 87: return 9;
    case 88: return 12;
    case 90: return 11;
    default: return 0;
  }
}

// Key 0 stays 0, which ModalInput takes as a request to repaint.
unsigned GetKeyPressChar(unsigned long key) {
  switch (key) {
    case 19: return 38;
    case 20: return 40;
    case 21: return 37;
    case 22: return 39;
    case 23: return 13;
    default: return static_cast<unsigned>(key);
  }
}
