// PluginManager: the game's gateway to its host. Opens the store page and the maker's social
// page, shares an invitation to the game, asks for a vibration and answers the host-activity
// queries (which fall back while no host activity has been handed to it).
// Placed once in the game scene; callers reach it through PluginManager::Instance.
#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/core/task.h"
#include "engine/host/host.h"

namespace volarix {

class PluginManager : public vx::Component {
  VX_CLASS(PluginManager, vx::Component)

 public:
  // Settings: the game's package identifier, the store's web page prefix for a package and
  // the maker's social page; taken from assets/data/links.json when the first bridge is made.
  static inline std::string PACKAGE_IDENTIFIER = "com.orlek.volarix";
  static inline std::string STORE_WEB_PREFIX = "https://play.google.com/store/apps/details?id=";
  static inline std::string SOCIAL_PAGE_ADDRESS = "https://www.facebook.com/orlekgames";

 private:
  vx::host::JObject curActivity;  // no step hands one over, so the queries fall back

 public:
  static PluginManager* Instance;

 private:
  std::string subject;
  std::string body;

 public:
  PluginManager();
  void Awake() override;
  void OnDestroy() override;

  void RateApp();
  void openFacebookLikePage();
  void shareGame();
  void shareAndroidGame();
  void shareGameOnFB();
  void shareMyScoreOnFB(int myScore);
  void shareMyScreenShot(const std::string& filePath);
  void PerformVibrate();
  void OnClickLeaderBoard();
  void SubmitScoreToLeaderBoard(int score);
  void moreGames();
  // Opens a web page through the host's view intent (the free-gift pages); failures are logged.
  static void OpenPage(const std::string& url) { OpenURLAndroid(url); }

  std::string getScreenShotDirectory();
  bool isNetwrokAvailable();
  std::string getTodaysDateStr();
  bool isDateEquals(std::string lastDateStr);
  bool isDateAfter(std::string lastDateStr);
  std::string remainingTimeForNextMission();
  void reportGameLauchedOnNextDay();
  bool isTabletScreen();
  void openYoutubeTutorialVideo();

  const std::string& shareSubject() const { return subject; }
  const std::string& shareBody() const { return body; }
  // Tests only: hands the component a host activity, as a host extension would.
  void SetActivityForTests(vx::host::JObject activity) { curActivity = std::move(activity); }

 private:
  static void OpenURLAndroid(std::string url);
  static vx::Task ShareAndroidText(PluginManager* self);
  // A host-activity query: the activity's answer, or the fallback when there is no activity
  // or the call fails (logged).
  vx::host::JValue Query(const char* method, std::vector<vx::host::JValue> args, vx::host::JValue fallback);
};

}  // namespace volarix
