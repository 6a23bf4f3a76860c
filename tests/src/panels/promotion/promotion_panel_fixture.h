// Fixture for the more-games components and the promotion page: the online-services fixture
// (folders, scripted HTTP, simulated device on the "google" channel, preference store) with the
// UI, relay, paging, promotion and panel types registered, and helpers for pictures, templates,
// device sends and queued reports.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/scene_object.h"
#include "engine/input/screen.h"
#include "engine/ui/ui_types.h"
#include "src/foundation/ui/ui_helper_types.h"
#include "src/foundation/widgets/extend_image.h"
#include "src/interaction/paging/paging_copies.h"
#include "src/panels/promotion/promotion_panel_types.h"
#include "src/services/promotion/promote_manager.h"
#include "tests/src/services/services_fixture.h"

namespace promotion_panel_test {

class PromotionPanelTest : public testing_support::ServicesTest {
 public:
  static constexpr int kOpenUrl = 1;
  static constexpr int kMoreGameDialog = 25;
  static constexpr int kShowReport = 145;
  static constexpr int kClickReport = 146;

  void SetUp() override {
    ServicesTest::SetUp();
    engine::RegisterUiTypes();
    engine::RegisterAudioTypes();
    mossbay::RegisterUiHelperTypes();
    mossbay::RegisterPagingTypes();
    mossbay::RegisterWidgetTypes();
    mossbay::RegisterPromotionTypes();
    mossbay::RegisterPromotionPanelTypes();
    engine::Screen::SetSize(400, 800);
    Picture("jxmoregame_button_default", 8, 8, {0, 255, 0, 255});
  }

  engine::DeviceProfile Profile() override {
    engine::DeviceProfile p = ServicesTest::Profile();
    p.channelName = channel;
    p.channelLanguage = channelLanguage;
    return p;
  }
  // Read by SetUp: set them, then TearDown and SetUp again.
  std::string channel = "google";
  std::optional<std::string> channelLanguage = "english";

  // The shipped promotion templates, pictures and font copied into the test's resources.
  void CopyShipped() {
    namespace fs = std::filesystem;
    const fs::path from = MOSSBAY_APP_RESOURCES;
    for (const char* name :
         {"MoreGameButton", "BannerItem", "TableItem", "InterstitialPanel", "PromoteUI"})
      fs::copy_file(from / (std::string(name) + ".template"),
                    builtin / (std::string(name) + ".template"),
                    fs::copy_options::overwrite_existing);
    fs::create_directories(builtin / "MoreGame");
    fs::create_directories(builtin / "Font");
    for (const auto& entry : fs::directory_iterator(from / "MoreGame"))
      fs::copy_file(entry.path(), builtin / "MoreGame" / entry.path().filename(),
                    fs::copy_options::overwrite_existing);
    fs::copy_file(from / "Font" / "simhei.ttc", builtin / "Font" / "simhei.ttc",
                  fs::copy_options::overwrite_existing);
  }

  // A one-colour PNG in the built-in resources at `name` (without ending).
  void Picture(const std::string& name, int w, int h, engine::Color32 c = {255, 0, 0, 255}) {
    auto tex = engine::Texture::Create(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) tex->SetPixel(x, y, c);
    WriteFile(builtin / (name + ".png"), tex->EncodeToPNG());
  }
  void Template(const std::string& name, const std::string& json) {
    WriteFile(builtin / (name + ".template"), json);
  }

  // The parameters of the device side's void actions numbered `action`, in order.
  std::vector<std::string> Sends(int action) const {
    std::vector<std::string> out;
    for (const engine::JavaCall& call : device->Calls()) {
      if (call.method != "android_callaction_void" || call.args.size() < 2) continue;
      if (std::get<std::int32_t>(call.args[0]) == action)
        out.push_back(std::get<std::string>(call.args[1]));
    }
    return out;
  }

  // Queued promotion reports holding every fragment.
  static int Reports(std::initializer_list<std::string> fragments) {
    int n = 0;
    for (const std::string& event : mossbay::PromoteManager::mReportLog()) {
      bool all = true;
      for (const std::string& f : fragments) all = all && event.find(f) != std::string::npos;
      n += all ? 1 : 0;
    }
    return n;
  }

  // Scripts the promotion server's entry list with one app and its icon.
  void ServeEntry(const std::string& link, const std::string& markType = "") {
    const std::string icon = std::string(kServer) + "/icons/bee.png";
    engine::FakeHttpAnswer entry;
    entry.body = R"({"act":1,"msg":"ok","data":{"appInfo":[{"markType":")" + markType +
                 R"(","roundAngle":12,"highIconUrl":")" + icon + R"(","lowIconUrl":")" + icon +
                 R"(","appLaunchUrl":")" + link + R"(","appName":"Bees"}]}})";
    fake->Answer(std::string(kServer) + "/promote_app/more/icon_info/v1", entry);
    auto png = engine::Texture::Create(128, 128);
    engine::FakeHttpAnswer picture;
    picture.body = png->EncodeToPNG();
    fake->Answer(icon, picture);
  }
};

}  // namespace promotion_panel_test
