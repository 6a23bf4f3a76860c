/*
 * Checks how the command line and the environment become host options, without starting the host.
 * Each test passes arguments and a hand-made HostEnvironment through Parse, so the variables of
 * the machine running the tests play no part. The cases cover given values, the order in which
 * default folders are chosen, and the error texts. Only the folder test touches the disk, because
 * some defaults depend on which folders exist.
 */
#include "app/host_options.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/app/host_folder.h"

namespace {

using mossbay::host::HostEnvironment;
using mossbay::host::ParseHostOptions;
using mossbay::host::ParseResult;

// The views point at string literals, which outlive both the vector and the returned result.
ParseResult Parse(std::vector<std::string_view> args, const HostEnvironment& env) {
  return ParseHostOptions(args, env);
}

// Sets the home alone, so tests that start from it see the defaults built on the home folder.
HostEnvironment Home() {
  HostEnvironment env;
  env.home = "/home/kid";
  return env;
}

// Flags set what they name; both "--flag value" and "--flag=value" are read.
TEST(HostOptions, FlagsSetTheirValues) {
  ParseResult r = Parse({"--data", "/d", "--cache=/c", "--assets", "/a", "--resources", "/r",
                         "--scene", "Menu", "--frames=7", "--device", "/p.json", "--input=/i.json",
                         "--lua-memory", "64", "--lua-budget=0"},
                        Home());
  // Stops the test here, since the options of a failed parse would only add misleading failures.
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.options.dataFolder, "/d");
  EXPECT_EQ(r.options.cacheFolder, "/c");
  EXPECT_EQ(r.options.assetsFolder, "/a");
  EXPECT_EQ(r.options.resourcesFolder, "/r");
  EXPECT_EQ(r.options.scene, "Menu");
  EXPECT_EQ(r.options.frames, 7);
  EXPECT_EQ(r.options.deviceProfile, "/p.json");
  EXPECT_EQ(r.options.inputScript, "/i.json");
  EXPECT_EQ(r.options.luaMemoryMiB, 64);
  // Zero is a valid budget, whereas the error cases below refuse -5.
  EXPECT_EQ(r.options.luaBudgetMs, 0);

  // A repeated flag adds to the list in the order given. The frame ends at the first colon, so
  // "10:out/b:c.png" means frame 10 and the file "out/b:c.png".
  ParseResult shots = Parse({"--screenshot", "3:a.png", "--screenshot=10:out/b:c.png"}, Home());
  ASSERT_TRUE(shots.ok()) << shots.error;
  EXPECT_EQ(shots.options.screenshots,
            (std::vector<mossbay::host::ScreenshotRequest>{{3, "a.png"}, {10, "out/b:c.png"}}));

  EXPECT_TRUE(Parse({"--window"}, Home()).options.window);

  ParseResult plain = Parse({}, Home());
  ASSERT_TRUE(plain.ok());
  EXPECT_EQ(plain.options.scene, "Startup");
  EXPECT_FALSE(plain.options.frames) << "real time unless frames are asked for";
  EXPECT_FALSE(plain.options.window) << "headless unless a window is asked for";
  EXPECT_FALSE(plain.options.debug) << "no debug tools in a release build unless asked for";
  EXPECT_TRUE(Parse({"--debug"}, Home()).options.debug);
}

// Defaults follow the base directory variables, which count only when absolute.
TEST(HostOptions, DefaultFoldersFollowTheEnvironment) {
  HostEnvironment env = Home();
  ParseResult r = Parse({}, env);
  ASSERT_TRUE(r.ok());
  // Data, assets and resources share one base folder, while the cache has its own.
  EXPECT_EQ(r.options.dataFolder, "/home/kid/.local/share/mossbay/data");
  EXPECT_EQ(r.options.assetsFolder, "/home/kid/.local/share/mossbay/assets");
  EXPECT_EQ(r.options.resourcesFolder, "/home/kid/.local/share/mossbay/resources");
  EXPECT_EQ(r.options.cacheFolder, "/home/kid/.cache/mossbay");

  env.xdgDataHome = "/xdg/data";
  // A relative value is ignored, so the cache falls back to the home folder while the absolute
  // data path is used.
  env.xdgCacheHome = "relative/cache";
  r = Parse({}, env);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.options.dataFolder, "/xdg/data/mossbay/data");
  EXPECT_EQ(r.options.cacheFolder, "/home/kid/.cache/mossbay");

  // Built-in resources beside the program win when they are there.
  apptest::ScratchFolder exe;
  // Only the resources folder exists at first, which shows that each folder is looked up by
  // itself: resources come from beside the program and assets still from the data base folder.
  std::filesystem::create_directories(exe.path() / "resources");
  env.executableFolder = exe.path();
  r = Parse({}, env);
  EXPECT_EQ(r.options.resourcesFolder, exe.path() / "resources");
  EXPECT_EQ(r.options.assetsFolder, "/xdg/data/mossbay/assets") << "no assets beside it yet";
  std::filesystem::create_directories(exe.path() / "assets");
  // The folders are looked for at each parse, so the new one counts at once.
  EXPECT_EQ(Parse({}, env).options.assetsFolder, exe.path() / "assets");
  // No such file is created in the scratch folder, so the default profile path is given without
  // checking that it exists.
  EXPECT_EQ(r.options.deviceProfile, exe.path() / "default_device.json");
  // A flag wins even over a folder that exists beside the program.
  r = Parse({"--resources", "/mine"}, env);
  EXPECT_EQ(r.options.resourcesFolder, "/mine");

  // Without a home every folder must be given.
  HostEnvironment none;
  // With neither a home nor base directory variables there is nothing to build the defaults from.
  EXPECT_FALSE(Parse({}, none).ok());
  EXPECT_TRUE(
      Parse({"--data", "/d", "--cache", "/c", "--assets", "/a", "--resources", "/r"}, none).ok());
}

// A wrong command line is an error that names the argument.
TEST(HostOptions, BadCommandLinesAreErrors) {
  struct Case {
    std::vector<std::string_view> args;
    std::string error;
  };
  // A flag with nothing after it and a flag with an empty value give different texts: "--device"
  // names the placeholder, "--device=" says what is wanted. Numbers must be used up whole, so "5x"
  // fails like "ten". Screenshot frames count from 1, so "0:shot.png" is refused.
  const std::vector<Case> cases = {
      {{"--bogus"}, "unknown argument \"--bogus\""},
      {{"Startup"}, "unknown argument \"Startup\""},
      {{"--device"}, "--device needs PROFILE.json"},
      {{"--device="}, "--device needs a device profile file"},
      {{"--input", ""}, "--input needs an input script file"},
      {{"--frames"}, "--frames needs N"},
      {{"--frames", "ten"}, "--frames needs a whole number"},
      {{"--frames", "-1"}, "--frames needs a whole number"},
      {{"--frames", "5x"}, "--frames needs a whole number"},
      {{"--lua-budget", "-5"}, "--lua-budget needs a whole number of milliseconds"},
      {{"--lua-memory", "lots"}, "--lua-memory needs a whole number of MiB"},
      {{"--data="}, "--data needs a folder"},
      {{"--scene", ""}, "--scene needs a scene name"},
      {{"--help=yes"}, "--help takes no value"},
      {{"--game", ""}, "--game needs a game folder name"},
      {{"--api=all"}, "--api takes no value"},
      {{"--api-annotations"}, "--api-annotations needs FILE"},
      {{"--window=1"}, "--window takes no value"},
      {{"--debug=1"}, "--debug takes no value"},
      {{"--screenshot", "shot.png"}, "--screenshot needs a frame number"},
      {{"--screenshot", "0:shot.png"}, "--screenshot needs a frame number"},
      {{"--screenshot", "x:shot.png"}, "--screenshot needs a frame number"},
      {{"--screenshot", "3:"}, "--screenshot needs a file after the colon"},
  };
  for (const Case& c : cases) {
    ParseResult r = Parse(c.args, Home());
    EXPECT_FALSE(r.ok()) << c.error;
    // Looks for the text inside the message, so the parser may add words around it.
    EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
  }
  EXPECT_TRUE(Parse({"--help"}, HostEnvironment{}).options.help) << "help needs no folders";
  // An empty environment fails a plain parse for want of folders, so success here shows that --api
  // skips that demand.
  ParseResult api = Parse({"--api", "--api-annotations", "/a.lua"}, HostEnvironment{});
  ASSERT_TRUE(api.ok()) << "the script surface needs no folders: " << api.error;
  EXPECT_TRUE(api.options.api);
  EXPECT_EQ(api.options.apiAnnotations, "/a.lua");
  EXPECT_EQ(Parse({"--game=game002"}, Home()).options.game, "game002");
}

}  // namespace
