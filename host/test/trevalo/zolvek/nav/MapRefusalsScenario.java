// Maps the engine cannot open, as a user meets them: each start (in a JVM
// of its own) on a data folder whose maps folder is missing, holds a good
// map beside an empty or a random file, or a map written with the writer's
// defaults. The log gives the line the user reads, naming the file and the
// reason, the good map still opens, and no file of the folder is changed.
package trevalo.zolvek.nav;

import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Random;
import java.util.function.Function;

class MapRefusalsScenario {
  record Case(String what, Function<Path, List<String>> prepare) {}

  static Path maps(Path folder) throws Exception { return Files.createDirectories(folder.resolve("VXMaps")); }

  static void copyMonaco(Path folder) throws Exception {
    Files.copy(Path.of(System.getProperty("trevalo.map")), maps(folder).resolve("monaco.vxmap"));
  }

  static String refused(Path file, String reason) { return "Map '" + file + "' not loaded: " + reason + "."; }

  static String noMap(Path folder) { return "No map in '" + folder.resolve("VXMaps") + "': the view has nothing to draw."; }

  // The writer's own defaults: no --whole, --coverage or --draw-codes.
  static void writeDefaultMap(Path target) throws Exception {
    Process writer = new ProcessBuilder(System.getProperty("trevalo.python"),
        System.getProperty("trevalo.tools") + "/map_writer/write_vxmap.py", System.getProperty("trevalo.pbf"),
        target.toString(), "--id", "301", "--title", "Monaco").inheritIO().start();
    HostDriver.check(writer.waitFor() == 0, "the writer ran");
  }

  static List<String> lines(String... l) { return new ArrayList<>(Arrays.asList(l)); }

  static Case[] cases() {
    return new Case[] {
        new Case("no maps folder", folder -> lines(noMap(folder))),
        new Case("an empty maps folder", folder -> {
          try {
            maps(folder);
          } catch (Exception e) {
            throw new RuntimeException(e);
          }
          return lines(noMap(folder));
        }),
        new Case("an empty second map", folder -> {
          try {
            copyMonaco(folder);
            Path empty = Files.createFile(maps(folder).resolve("other.vxmap"));
            return lines(refused(empty, "the file is shorter than a map's header"));
          } catch (Exception e) {
            throw new RuntimeException(e);
          }
        }),
        new Case("a random second map", folder -> {
          try {
            copyMonaco(folder);
            byte[] noise = new byte[6908];
            new Random(107).nextBytes(noise);
            Path other = Files.write(maps(folder).resolve("other.vxmap"), noise);
            return lines(refused(other, "its header names tables outside the file"));
          } catch (Exception e) {
            throw new RuntimeException(e);
          }
        }),
        new Case("a map with the writer's defaults", folder -> {
          try {
            Path map = maps(folder).resolve("monaco.vxmap");
            writeDefaultMap(map);
            return lines(refused(map, "it holds no coverage outline (resource 40)"), noMap(folder));
          } catch (Exception e) {
            throw new RuntimeException(e);
          }
        }),
    };
  }

  // Every regular file of the folder but the engine's own (its log, the
  // caches and settings it writes) with its bytes.
  static java.util.Map<Path, byte[]> userFiles(Path folder) throws Exception {
    java.util.Map<Path, byte[]> files = new java.util.TreeMap<>();
    try (var paths = Files.walk(folder)) {
      for (Path p : (Iterable<Path>) paths.filter(Files::isRegularFile)::iterator) files.put(p, Files.readAllBytes(p));
    }
    return files;
  }

  static String log(Path folder) throws Exception {
    return new String(Files.readAllBytes(folder.resolve("log").resolve("errors.txt")), StandardCharsets.ISO_8859_1);
  }

  static void run() throws Exception {
    for (Case c : cases()) {
      Path folder = HostDriver.freshFolder();
      HostDriver.sampleData(folder);
      List<String> want = c.prepare().apply(folder);
      java.util.Map<Path, byte[]> before = userFiles(folder);
      HostDriver.runStart(folder);
      String log = log(folder);
      for (String line : want) {
        int count = 0;
        for (int at = log.indexOf(line); at >= 0; at = log.indexOf(line, at + 1)) ++count;
        HostDriver.check(count == 1, c.what() + ": once \"" + line + "\" in\n" + log);
      }
      if (want.stream().noneMatch(l -> l.startsWith("No map"))) {
        HostDriver.check(!log.contains("No map in"), c.what() + ": the good map opens:\n" + log);
      }
      for (var file : before.entrySet()) {
        HostDriver.check(Arrays.equals(Files.readAllBytes(file.getKey()), file.getValue()),
            c.what() + ": " + file.getKey() + " kept as it was");
      }
    }
  }
}
