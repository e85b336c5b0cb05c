/*
 * Builds the chapter page shown on the map, swaps it for another and runs the animated moves
 * between chapters. The scroll content arrives by a bus event and must be there before a page can
 * be built. Moves started by a door, by finishing a chapter's last level or by a direct request
 * meet in DoorClickedTask, which checks access, looks for updates behind the transition popup and
 * then calls SwitchToChapter. That unloads the old page, builds the new one and loads the previous
 * chapter back if the build fails.
 */
#include "map/world/map_controller.h"

#include <algorithm>

#include <spdlog/spdlog.h>

#include "core/audio/audio_manager.h"
#include "core/dialogs/message_dialogs.h"
#include "core/event_aggregator.h"
#include "core/events/map_events.h"
#include "core/features/feature_utils.h"
#include "core/popups/popup_manager.h"
#include "engine/localization.h"
#include "engine/resources.h"
#include "level/constants/audio_constants.h"
#include "level/constants/game_constants.h"
#include "level/economy/level_economy.h"
#include "level/model/level_ids.h"
#include "map/world/bonus_box_controller.h"
#include "map/world/bonus_box_view.h"
#include "map/world/chapter_doors.h"
#include "map/world/chapter_page_view.h"
#include "map/world/chapter_transition_popup.h"
#include "map/world/comics.h"
#include "map/world/level_button.h"
#include "map/world/map_features.h"
#include "map/world/player_avatar.h"
#include "player_data/content/bundle_loader_utils.h"
#include "player_data/content/chapter_update_manager.h"
#include "player_data/error_popups.h"
#include "player_data/save/user_model.h"
#include "telemetry/analytics/analytics_manager.h"

namespace map {
namespace {

using player_data::ContentLoadResult;
using Reason = ContentLoadResult::ErrorReason;

int LevelId(int chapter, int index) { return level::LevelUtils::GetLevelId(chapter, index); }

}  // namespace

// Chapter ids count from 0 but the music names count from 1, so chapter 3 plays "chapter_4" after
// the prefix. The bundle names in UnloadChapter use the id unshifted.
std::string ChapterMusic(int chapterId) {
  return std::string(level::AudioConstants::MusicPrefix) + "chapter_" +
         std::to_string(chapterId + 1);
}
std::string ChapterAmbience(int chapterId) {
  return std::string(level::AudioConstants::AmbMusicPrefix) + std::to_string(chapterId + 1);
}

MapController::MapController(MapControllerServices services) : _s(std::move(services)) {
  // Subscribed here and not in Initialize, because Initialize already builds a page and BuildPage
  // throws while _content is null.
  if (_s.bus) _s.bus->Add(*this, &MapController::OnInitMapContent);
}

MapController::~MapController() {
  if (_s.bus) _s.bus->Remove(*this, &MapController::OnInitMapContent);
}

void MapController::OnInitMapContent(core::InitMapContentEvent& event) {
  if (event.MapContentView) _content = event.MapContentView;
}

// The flag keeps a second call from subscribing twice; the page itself is loaded on each call. The
// avatar table comes first because building the page checks the saved avatar against it.
void MapController::Initialize() {
  if (!_initialized) {
    if (_s.doors) _s.doors->OnDoorClicked.Add(*this, &MapController::DoorClicked);
    if (_s.bus) _s.bus->Add(*this, &MapController::OnAvatarChanged);
    _initialized = true;
  }
  LoadAvatarTable();
  LoadActivePage();
  if (_s.bus) _s.bus->SendEvent(core::PageLoaded{});
}

void MapController::DeInitialize() {
  if (!_initialized) return;
  if (_s.doors) _s.doors->OnDoorClicked.Remove(*this, &MapController::DoorClicked);
  if (_s.bus) _s.bus->Remove(*this, &MapController::OnAvatarChanged);
  _initialized = false;
}

// Reads the table once. If the text is missing, an empty table is stored, which also counts as
// loaded, so the resource is not looked for again.
void MapController::LoadAvatarTable() {
  if (_avatars) return;
  const std::optional<std::string> text = engine::Resources::Current().LoadText(
      player_data::UserCustomizablesScriptableObject::ResourcePath, {".json"});
  _avatars = text ? player_data::UserCustomizablesScriptableObject::FromText(*text)
                  : player_data::UserCustomizablesScriptableObject{};
}

void MapController::OnAvatarChanged(core::UserCustomizableChangedEvent& event) {
  // This throws for an unknown id, so the picture of the avatar view is changed only after the id
  // has been accepted.
  LoadAvatar(event.AvatarId);
  if (PlayerAvatarView* view = _s.avatar ? _s.avatar->GetAvatarView() : nullptr) {
    view->SetAvatarPicture(event.AvatarId);
  }
}

ChapterPageView* MapController::CurrentChapterPage() const { return _currentChapterPage.Get(); }

void MapController::LoadActivePage() { TryLoadPage(_s.user->GetCurrentOpenedChapter()); }

// Returns false both when the chapter has no page content and when building throws. In the second
// case a half-built page may already be the current one, and the caller has to unload it, as
// SwitchToChapter does.
bool MapController::TryLoadPage(int chapterId) {
  spdlog::info("Trying to load chapter {}", chapterId);
  const auto content = _s.loader->GetChapterPage(chapterId);
  if (!content) return false;
  try {
    BuildPage(chapterId, _s.user->GetLastLevelPassedId());
    return true;
  } catch (const std::exception& failure) {
    spdlog::error("The page of chapter {} cannot be built: {}", chapterId, failure.what());
    return false;
  }
}

void MapController::BuildPage(int chapterId, int highest) {
  if (!_content) throw std::runtime_error("The map has no scroll content");
  ChapterPage data = ReadChapterPage(*_s.loader->GetChapterPage(chapterId));
  _s.loader->CurrentMapChapter = chapterId;
  if (_s.bonusBoxes) _s.bonusBoxes->CurrentChapterId = chapterId;
  // The order matters: SetPageHeight applies the stored offset again, so the old page's offset is
  // cleared first. The transition data is replaced too, which drops a building target left from an
  // earlier move.
  _content->ResetPosition();
  _content->TransitionData = ChapterTransitionData{.TargetLevel = LevelId(chapterId, 1)};
  // The height is read here because the page data is moved into the view just below.
  _content->SetPageHeight(data.Height);

  auto& page = _content->Content().AddChild<ChapterPageView>(std::move(data), *_s.popups);
  page.SetLayerInChildren(_content->Content().Layer());
  // Set before the steps that can throw, so that a page whose build fails later can still be found
  // and unloaded.
  _currentChapterPage = &page;
  page.TryLoadMissingPrefabs(highest, chapterId, GetRenderCamera());

  _s.levels->InitRewards(chapterId);
  // Missing comics do not stop the page: the exception is caught here and the comics controller
  // gets an empty list, which also replaces what the previous chapter gave it.
  if (_s.comics) {
    std::shared_ptr<const engine::json::Json> comics;
    try {
      comics = _s.loader->GetChapterComicsData(chapterId);
    } catch (const player_data::ChapterLoadingException& missing) {
      spdlog::warn("{}", missing.what());
    }
    _s.comics->InitChaptersComics(comics ? ReadComicsPages(*comics)
                                         : std::vector<ComicsPageData>{});
  }

  const auto economy = _s.loader->GetEconomy<level::LevelEconomy>();
  // Until the remote economy files arrive the buttons carry their index and cost nothing.
  if (!economy)
    spdlog::warn("The level economy is not installed; chapter {} uses plain buttons", chapterId);
  player_data::LevelStarsUpdate pending;
  const bool hasPending = _s.levels->TryGetLevelStarsUpdate(pending);
  for (LevelButton* button : page.GetLevelButtons()) {
    const int id = LevelId(chapterId, button->Index);
    const auto row = economy ? economy->GetLevelData(chapterId, id) : nullptr;
    // With an economy installed each button needs its row, and a missing one fails the whole page.
    // Without an economy the row stays null and the energy cost is 0.
    if (economy && !row) {
      throw std::runtime_error("No level economy row of level " + std::to_string(id));
    }
    button->InitButton({.LevelName = level::MapLevelName(economy.get(), id),
                        .LevelId = id,
                        .ChapterIndex = chapterId,
                        .EnergyCost = row ? row->EnergyCost() : 0});
    button->InitText();
    // A level whose new stars the map animates later starts without them.
    const int stars = hasPending && pending.LevelId == id ? 0 : _s.progress->GetStars(id);
    button->SetStars(stars, stars, false);
  }

  // The handlers are added before Register(), so that the views it announces reach their
  // controllers. UnloadChapter removes the same three.
  page.OnBonusRegister.Add(*this, &MapController::OnBonusRegister);
  page.OnDoorRegister.Add(*this, &MapController::OnDoorRegister);
  page.OnButtonRegister.Add(*this, &MapController::OnButtonRegister);
  page.Register();
  page.InitAudio();

  // The button count gives the last level id only while there is no economy; otherwise it is the
  // highest id among the chapter's rows.
  int lastOfChapter = LevelId(chapterId, page.LevelsCount());
  if (economy) {
    lastOfChapter = 0;
    for (const auto& row : economy->GetChapterLevels(chapterId)) {
      lastOfChapter = std::max(lastOfChapter, row->LevelId());
    }
  }
  // The avatar gets portals when the player's progress lies beyond this chapter: with 30 as the
  // last id, a last passed level of 31 sets up portals and 30 sets up the plain avatar.
  if (lastOfChapter < _s.progress->LastPassedLevel()) {
    _s.avatar->SetupAvatarPortals(page.AvatarLayer(), page.AvatarPortalHolder(),
                                  page.AvatarPortalSize(), page.Height());
  } else {
    _s.avatar->SetupAvatar(page.AvatarLayer(), page.Height());
  }
  // An unknown saved avatar throws here, which makes TryLoadPage report the page as failed.
  LoadSavedAvatar();

  // A chapter before the newest level's gets its full level count. Otherwise the value is the
  // newest level's index less one, and one less again while that level is new: index 7 gives 6, or
  // 5 if new. SetNewCorruptedLevel later applies the 6 and plays the animation.
  if (highest > 0) {
    int corruption = page.LevelsCount();
    if (chapterId >= level::LevelUtils::GetChapterIndexFromId(highest)) {
      corruption = level::LevelUtils::GetLevelIndexFromId(highest) - 1;
      if (IsNewLevel()) corruption -= 1;
    }
    page.SetupCorruptedMap(corruption);
  }
  // Runs at the end of the frame, which gives SwitchToChapter time to put its own transition data
  // in place after this method returns.
  _content->TryCenterMap();

  // The chapter whose music and ambience a screen over the map (the bonus wheel) plays again.
  level::AudioConstants::CurrentChapter = chapterId + 1;
  // Music and ambience share one playback type, so this call ends both loops of the old chapter
  // and has to come before the two new ones start.
  core::AudioManager::StopAll(core::PlaybackType::Music);
  core::AudioManager::PlayAudioLoop(ChapterMusic(chapterId), false, true,
                                    core::PlaybackType::Music);
  core::AudioManager::PlayAudioLoop(ChapterAmbience(chapterId), false, true,
                                    core::PlaybackType::Music);
}

void MapController::OnBonusRegister(BonusBoxView& view) {
  if (_s.bonusBoxes) _s.bonusBoxes->RegisterBox(view);
}
void MapController::OnDoorRegister(ChapterDoorView& door) {
  if (_s.doors) _s.doors->RegisterChapterDoor(door);
}
void MapController::OnButtonRegister(LevelButton& button) { _s.levels->RegisterLevel(button); }

// Takes the page's views out of the controllers before the page is destroyed, so that the door and
// level controllers are not left with views that are gone.
void MapController::UnloadChapter(ChapterPageView& page) {
  spdlog::info("Unloading chapter ({})", page.Id());
  page.OnBonusRegister.Remove(*this, &MapController::OnBonusRegister);
  page.OnDoorRegister.Remove(*this, &MapController::OnDoorRegister);
  page.OnButtonRegister.Remove(*this, &MapController::OnButtonRegister);
  for (ChapterDoorView* door : page.GetChapterDoorViews()) {
    if (_s.doors) _s.doors->UnRegister(*door);
  }
  for (LevelButton* button : page.GetLevelButtons()) _s.levels->UnRegisterLevel(*button);
  _s.levels->ClearTempData();
  _s.avatar->UnloadAvatar();
  // Copied before Destroy() because the bundle names below need it once the page is gone.
  const int chapter = page.Id();
  page.Destroy();
  if (_currentChapterPage.Get() == &page) _currentChapterPage.Reset();
  // A chapter shown again reads its page and background anew (they may have been updated).
  player_data::BundleLoaderUtils::UnloadMapBundle("Background" + std::to_string(chapter));
  player_data::BundleLoaderUtils::UnloadMapBundle("ChapterPage" + std::to_string(chapter));
}

// The old page goes first, so two chapters are not registered with the controllers at once. The
// opened chapter is saved only after the new page has been built, so a failed switch leaves the
// saved value as it was.
void MapController::SwitchToChapter(int chapterId, std::optional<ChapterTransitionData> data) {
  spdlog::info("Switching to chapter {}", chapterId);
  const int previous = _s.user->GetCurrentOpenedChapter();
  if (ChapterPageView* page = CurrentChapterPage()) UnloadChapter(*page);
  if (TryLoadPage(chapterId)) {
    spdlog::info("Chapter {} loaded", chapterId);
    _s.user->SetCurrentOpenedChapter(chapterId);
    // Entering a chapter opens its first level: if the player's last passed id is not yet beyond
    // that level, it is raised to it. A player who is further on keeps their progress.
    if (LevelId(chapterId, 1) >= _s.user->GetLastLevelPassedId()) {
      _s.user->SetLastPassedLevel(LevelId(chapterId, 1));
    }
    // Without given data, a move up aims at the first level of the new chapter and a move down at
    // the last. From chapter 3 back to chapter 2 with 30 levels, that is level 30 of chapter 2.
    if (!data) {
      ChapterPageView* page = CurrentChapterPage();
      const int count = page ? page->LevelsCount() : 1;
      data = ChapterTransitionData{
          .IsChapterTransition = true,
          .TargetLevel = previous < chapterId ? LevelId(chapterId, 1) : LevelId(chapterId, count)};
    }
    // Has to follow TryLoadPage, since BuildPage resets the transition data. The centring still
    // sees this value because it waits for the end of the frame.
    if (_content) _content->TransitionData = *data;
    return;
  }
  spdlog::error("Failed to load chapter {}, loading back {}", chapterId, previous);
  // A build that threw may have left its half-built page as the current one; it is removed before
  // the previous chapter is loaded again.
  if (ChapterPageView* page = CurrentChapterPage(); page && page->Id() != previous) {
    UnloadChapter(*page);
  }
  TryLoadPage(previous);
}

// Applies the full value that BuildPage lowers by one for a new level, then animates the change.
// For an earlier chapter the value is the whole level count.
void MapController::SetNewCorruptedLevel() {
  ChapterPageView* page = CurrentChapterPage();
  if (!page) return;
  const int highest = _s.user->GetLastLevelPassedId();
  const int corruption = page->Id() < level::LevelUtils::GetChapterIndexFromId(highest)
                             ? page->LevelsCount()
                             : level::LevelUtils::GetLevelIndexFromId(highest) - 1;
  page->SetupCorruptedMap(corruption);
  if (IsNewLevel()) page->AnimUncorrated();
}

// The update has to belong to the chapter on screen, because only the index within the chapter is
// compared. BuildPage shows a level with a pending update without stars, and this call then
// animates from the old count to the new one.
void MapController::UpdateLevelStars(player_data::LevelStarsUpdate update) {
  ChapterPageView* page = CurrentChapterPage();
  if (!page) return;
  const int index = level::LevelUtils::GetLevelIndexFromId(update.LevelId);
  for (LevelButton* button : page->GetLevelButtons()) {
    if (button->Index != index) continue;
    button->SetStars(update.OldStars, update.NewStars, true);
    return;
  }
}

void MapController::StartAvatarAnimation() { _s.avatar->StartAvatarAnimation(); }

// True when the last play opened the next level: played 41 and passed 42 is new, while replaying
// 10 with 42 passed is not. Grinding the last level does not count either.
bool MapController::IsNewLevel() {
  return _s.progress->LastPassedLevel() == _s.progress->LastPlayedLevel() + 1 &&
         !_s.progress->IsLastLevelGrinding();
}

// The returned awaiter is locked while the reward is open. If the reward was claimed before, or
// there is no reward service, it comes back already released, so the caller can wait on it in
// either case.
std::shared_ptr<core::Awaiter<>> MapController::TryShowChapterReward() {
  auto awaiter = std::make_shared<core::Awaiter<>>();
  awaiter->AddRef();
  const int chapter = _s.loader->CurrentMapChapter;
  if (_s.user->ClaimedChapterReward(chapter) || !_s.chapterRewards) {
    awaiter->Release();
    return awaiter;
  }
  // The first of the claim and a quest chest's claim ends the wait, and with it the subscription.
  engine::Signal<>& questClaimed = _s.chapterRewards->QuestRewardClaimed();
  // The id is known only after Add() returns, yet the callback needs it to unsubscribe, so both
  // share it through this pointer.
  auto subscription = std::make_shared<engine::SubscriptionId>(0);
  // The weak pointer keeps the callback from holding the awaiter alive after the caller has
  // dropped it. The lock check makes a second call harmless to the count, as both the claim and
  // the quest signal may end up here.
  const auto release = [weak = std::weak_ptr<core::Awaiter<>>(awaiter), &questClaimed,
                        subscription] {
    questClaimed.Remove(*subscription);
    if (auto held = weak.lock()) {
      if (held->IsLocked()) held->Release();
    }
  };
  *subscription = questClaimed.Add(*this, release);
  // A chapter without a progress reward shows and claims nothing: the map goes on at once.
  const bool shown = _s.chapterRewards->ShowChapterProgressReward(chapter, release);
  if (!shown) release();
  return awaiter;
}

// Loads nothing itself: it checks that the id is in the table and throws if it is not. A negative
// id is accepted without a lookup.
void MapController::LoadAvatar(int id) {
  if (id < 0) return;
  if (_avatars && _avatars->Find(id)) return;
  throw std::runtime_error("Avatar with id " + std::to_string(id) + " not found!");
}

void MapController::LoadSavedAvatar() { LoadAvatar(_s.user->GetSelectedAvatarId()); }

// The view centres at the end of the frame, and the box id stays its target until the transition
// data is replaced, for instance by the next page build.
void MapController::SetCameraPositionOnBox(int boxId) {
  if (_content) _content->CenterOnBuilding(boxId);
}

engine::Camera* MapController::GetRenderCamera() const {
  return _content ? _content->MapRenderCamera : nullptr;
}

// --- chapter moves -----------------------------------------------------------------------------

ChapterTransitionPopup* MapController::TransitionPopup() {
  // The popup is looked up on first use and kept. A null result is not kept as an answer, so the
  // next call asks again.
  if (!_transitionPopup && _s.popups) {
    _transitionPopup =
        _s.popups->GetPopupByType<ChapterTransitionPopup>(core::PopupType::ChapterTransition);
  }
  return _transitionPopup;
}

void MapController::ShowMessage(const std::string& key) {
  if (!_s.popups) return;
  core::SimplePopupArgs args;
  args.MessageText = engine::Localization::Current().Get(key);
  _s.popups->ShowPopupByTypeAndArgs(core::PopupType::Simple, args);
}

// Chapters 14 and 15 depend only on their feature switches, and are closed if there is no feature
// service, even when their content is present. Other ids below kAlwaysKnownChapters pass without
// content, which lets the move go on to the update check.
bool MapController::IsChapterAvailable(int target) const {
  if (target == 15) return _s.features && _s.features->IsChapter15Enabled();
  if (target == 14) return _s.features && _s.features->IsChapter14Enabled();
  return _s.loader->ChapterExists(target) || target < kAlwaysKnownChapters;
}

// Further door clicks are dropped while the flag is set. DoorClickedTask has to clear it on each
// way out, or the doors would stop responding.
void MapController::DoorClicked(int chapterId) {
  if (_isInDoorTransition) return;
  _isInDoorTransition = true;
  DoorClickedTask(chapterId, std::nullopt, false);
}

engine::Task<> MapController::DoorClickedTask(int target, std::optional<ChapterTransitionData> data,
                                              bool loadMultiple) {
  spdlog::info("Clicked door to chapter {}", target);
  ChapterTransitionPopup* popup = nullptr;
  try {
    ChapterPageView* page = CurrentChapterPage();
    const int current = page ? page->Id() : _s.user->GetCurrentOpenedChapter();
    const int lastOfCurrent = LevelId(current, page ? page->LevelsCount() : 0);
    // Only moves up are held back. If the current chapter ends at id 30, a last passed level of 30
    // shows the message and 31 lets the player through.
    if (current < target && lastOfCurrent >= _s.user->GetLastLevelPassedId()) {
      ShowMessage(kCompleteChapterErrorKey);
      _isInDoorTransition = false;
      co_return;
    }
    if (!IsChapterAvailable(target)) {
      ShowMessage(std::string(level::MapConstants::ComingSoonTexKey));
      _isInDoorTransition = false;
      co_return;
    }
    const bool up = current < target;
    if (auto* analytics = telemetry::AnalyticsManager::Instance()) {
      analytics->AddMapTransitionStart(current, target);
    }
    // The range runs from the lower id to the higher one whatever the direction, so a move from 5
    // to 3 asks for 3 to 5.
    core::LoadingArgs args;
    args.StartChapterId = std::min(target, current);
    args.EndChapterId = std::max(target, current);
    args.LoadMultipleChapters = loadMultiple;

    popup = TransitionPopup();
    if (_s.popups) _s.popups->ShowPopupByType(core::PopupType::ChapterTransition);
    // A missing popup skips the animation but not the move.
    if (popup) co_await popup->PlayTransitionAnimation(true, up);

    ContentLoadResult result;
    if (_s.updates) result = co_await _s.updates->CheckUpdatesAsync(args);
    bool proceed = result.Result == ContentLoadResult::LoadResult::Success;
    if (!proceed) {
      if (auto* analytics = telemetry::AnalyticsManager::Instance()) {
        analytics->AddMapTransitionFailed(current, target,
                                          std::string(player_data::ErrorReasonName(result.Reason)));
      }
      // Of the failures, only a missing connection or a failed download can still go ahead, and
      // only if the chapter is already installed. The others end with the player on the current
      // page, and an unknown reason shows no message.
      switch (result.Reason) {
        case Reason::WrongAppVersion:
          if (_s.popups) {
            // The store callback is copied into the confirm handler, so the handler does not
            // depend on this controller when the player answers later.
            _s.popups->ShowPopupByTypeAndArgs(
                core::PopupType::Simple, player_data::ErrorPopupUtils::WrongAppVersionStrictArgs(
                                             [open = _s.openStorePage] {
                                               spdlog::info("Game Update confirmed");
                                               if (open) open();
                                             },
                                             [] { spdlog::info("Game Update cancelled"); }));
          }
          break;
        case Reason::NoContentLoaded:
          if (_s.popups) {
            _s.popups->ShowPopupByTypeAndArgs(
                core::PopupType::Simple,
                player_data::ErrorPopupUtils::ChapterDownloadErrorArgs(target));
          }
          break;
        case Reason::NoInternet:
        case Reason::DownloadError:
          proceed = _s.loader->ChapterIsInstalled(target);
          if (!proceed && _s.popups) {
            _s.popups->ShowPopupByTypeAndArgs(
                core::PopupType::Simple,
                player_data::ErrorPopupUtils::ChapterDownloadErrorArgs(target));
          }
          break;
        case Reason::Unknown:
          break;
      }
    }
    // Shown again, the popup plays its sound once more and hides its bar; the second forward
    // request is skipped, since it last played forward.
    if (_s.popups) _s.popups->ShowPopupByType(core::PopupType::ChapterTransition);
    if (popup) co_await popup->PlayTransitionAnimation(true, up);
    bool switched = false;
    if (proceed) {
      SwitchToChapter(target, data);
      // SwitchToChapter reports no result and may have brought the previous chapter back, so the
      // page now on the map is compared with the target.
      ChapterPageView* now = CurrentChapterPage();
      switched = now && now->Id() == target;
    }
    if (popup) co_await popup->PlayTransitionAnimation(false, up);
    if (_s.popups) _s.popups->HidePopupByType(core::PopupType::ChapterTransition);
    // Only a page that really switched counts as a successful move: a move allowed to go on can
    // still find no page to show (a chapter whose content is missing), and the success event
    // would then tell the attribution service of a chapter the player never reached.
    if (switched) {
      if (auto* analytics = telemetry::AnalyticsManager::Instance()) {
        analytics->AddMapTransitionSuccess(current, target);
      }
    }
    // Raised whenever the popup sequence runs to its end, even if the page stayed the same. The
    // early refusals and a caught exception do not raise it.
    PageChanged.Invoke();
  } catch (const std::exception& failure) {
    // A failed move must not leave the doors dead or the portal over the map.
    spdlog::error("The move to chapter {} failed: {}", target, failure.what());
    if (_s.popups) _s.popups->HidePopupByType(core::PopupType::ChapterTransition);
  }
  _isInDoorTransition = false;
}

// Moves on when the level just played is the last one of the page. With 20 as the highest button
// index, playing index 20 starts the move and index 19 does nothing. The access checks of
// DoorClickedTask still apply.
void MapController::TryNextChapterTransit(int lastPlayedLevel) {
  ChapterPageView* page = CurrentChapterPage();
  if (!page) return;
  int highestIndex = 0;
  for (LevelButton* button : page->GetLevelButtons()) {
    highestIndex = std::max(highestIndex, button->Index);
  }
  // Without a connection check the player counts as online.
  const bool online = !_s.hasInternet || _s.hasInternet();
  // The page must be the played level's own: when the player went through the door while the win
  // sequence ran, the page shown is already the next chapter's, and its last index may match too.
  const bool playedHere = page->Id() == level::LevelUtils::GetChapterIndexFromId(lastPlayedLevel);
  if (playedHere && highestIndex == level::LevelUtils::GetLevelIndexFromId(lastPlayedLevel) &&
      online) {
    DoorClickedTask(page->Id() + 1, std::nullopt, false);
  }
}

void MapController::TransitionToChapter(int target, ChapterTransitionData data) {
  DoorClickedTask(target, data, false);
}

// The box is the first choice for centring. The chapter's first level is the stand-by target if
// the box's view cannot be found and the avatar is not active.
void MapController::TransitionToChapter(int chapterId, int targetBuilding) {
  TransitionToChapter(chapterId, ChapterTransitionData{.IsChapterTransition = true,
                                                       .TargetLevel = LevelId(chapterId, 1),
                                                       .TargetBuilding = targetBuilding});
}

}  // namespace map
