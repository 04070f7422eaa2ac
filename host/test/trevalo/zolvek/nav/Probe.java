// Test-only read-outs of the engine side (libtrevalo_probe.so).
package trevalo.zolvek.nav;

class Probe {
  static { System.load(System.getProperty("trevalo.probe")); }
  static native void install();
  // Start-up without frames of its own (the splash and the view draw nothing).
  static native void quietStart();
  // Start-up whose splash frames each wait for the host's copy.
  static native void pacedStart();
  static native void setFrame(int count, int value);
  static native void addCommand(String text);
  static native int fixesInOrder(int thread, int last);
  static native int phoneStatesInOrder(int thread, int last);
  static native String unprotect(String stored);
  static native void recordBlocks();
  // The next text the host sends names the language pack; the controller
  // then asks whether to delete the stopovers. answer() is -1 until then.
  static native void askOnText();
  static native int answer();
  static native String blocks();
  static native int locationFixes();
  // The extrapolated location (valid, latitude, longitude, speed), then the
  // raw fix (valid, latitude, longitude).
  static native double[] location();
  // Start-up whose navigation view is the map view's touch.
  static native void glideStart();
  // Frames of the last release, the last frame's detail level, its ms.
  static native int[] glide();
  // Start-up whose navigation view is the map view with its own frames.
  static native void mapFramesStart();
  // The map frames since the last call: detail level x 2 + the cache's flag.
  static native int[] mapFrames();
  static native void renderMap(int detail);
  // The navigation view's camera: 1 when there is a view, scale, latitude, longitude.
  static native double[] camera();
  // The auto-scale type of car following (0 none, 1 fixed, 2 and 3 with 3-D).
  static native void autoScale(int type);
  // The car against the followed screen centre (pixels x, y) and the follow flag.
  static native double[] carOnScreen();
  // The follow delay (ms, 0 when none runs), its start tick, the engine's tick now.
  static native double[] followDelay();
  // Before start-up: the navigation view's route is the first line of the
  // route file (signed road-graph edge ids); its points, latitude and
  // longitude in turn from the start, once the view exists.
  static native void fileRoute(String path);
  static native double[] routePoints();
  static native int startSimulator();
  static native int simulating();
  // From now on the engine's clock runs factor times as fast.
  static native void fastClock(int factor);
  // 1 when the navigation view draws with OpenGL ES.
  static native int openGl();
  // The view's resolution factor and the device's pixels per millimetre.
  static native double[] resolution();
  // The road-graph map: catalog index (-1 none), unique id, version, router
  // edges of the catalog, the route index's edges and turns.
  static native long[] jamMap();
  // The route listener takes the map's jams from the jams folder; 1 when
  // its route graph then has live jams.
  static native int takeJams(int map);
  // The last frame the host's window presented when it presented more
  // than `since` (0xRRGGBB, top row first; empty otherwise).
  static native int[] windowFrame(int since);
  // A full frame north up and flat at 1:scale over the point, jams shown or
  // not, as the window presented it (0xRRGGBB, top row first).
  static native int[] glFrame(double lat, double lon, int scale, int jams);
  // The paging client's exchanges go to these loopback ports, by
  // subscription (server port 2010 + index).
  static native void messPorts(int[] ports);
  // The map catalogue's and the downloads' exchanges go to these loopback
  // ports; the progress the download manager holds for a download (-3 none).
  static native void downloadPorts(int catalogue, int blocks);
  static native int downloadProgress(String name);
  // The number of objects the navigation view's text POI layer holds.
  static native int textEvents();
  // A full frame of the navigation view now, handed to the host.
  static native void redraw();
  // The screen point of a geographic point in the navigation view.
  static native int[] geoToScreen(double lat, double lon);
  // Before start-up: the paging client's storage on 127.0.0.1, answering
  // delayMs late; the block it keeps under a name.
  static native void storageStart(int delayMs);
  static native String storedBlock(String name);
  // After start-up: the texts of the boxes shown, one a line, and the wait
  // boxes shown and whether one is open.
  static native void watchBoxes();
  static native String said();
  static native int waitBoxes();
  static native int waitBoxOpen();
  // A street search page opened on the map the host's next text names.
  static native void searchPageOnText();
  static native int searchPaints();
  static native String searchTyped();
  static native String searchRows();
  static native double[] searchOut();
  static native String searchChosen();
  // After start-up: the map tap's dialogs are written down as they open
  // and end ("open list LAYOUT KEY|KEY", "end info CODE COMMAND"...), one a line.
  static native void watchTaps();
  static native String taps();
  // After start-up: the address command runs the address dialog with its
  // step pages noted; each host text asks the engine thread for a copy of
  // what is shown ("key=value" lines: the page, its typed text and rows,
  // the dialog's step texts, the finish and the route), counted.
  static native void addressWatch();
  static native String addressShown();
  static native int addressCopies();
  // The step pages' ends, one a line: layout, result, output record.
  static native String addressOutputs();
  // Before the main loop: the keyboard language of the text prompts.
  static native void keyboardLanguage(String language);
  // From now on every text the host sends takes one look at the screen on
  // top, on the engine thread: the looks so far; the dialog on top
  // ("wizard_<stage>", "where", "category", "poipage", "view"); the POI
  // page's rows (latitude, longitude in turn, in the order shown), its
  // centre and radius (degrees, metres); the category dialog's rows (key,
  // then "/" and each kind's key, one a line); the wizard's map file; the
  // route set's finish
  // (present, latitude, longitude); the route's points.
  static native void poiLookOnText();
  static native int poiLooks();
  static native String poiTop();
  static native double[] poiRows();
  static native double[] poiCentre();
  static native String poiCategories();
  // The category dialog's row or kind in focus; the wizard's map file.
  static native String poiFocused();
  static native String poiMap();
  static native double[] poiFinish();
  static native double[] poiRoute();
  // 1 when the navigation view's route manager holds a route; the street
  // the car is on along it ("" off it).
  static native int hasRoute();
  static native String curStreet();
  // The catalog's maps: file name, a blank, 1 when switched on, 0 when
  // off, one a line.
  static native String mapsOn();
}
