/*
 * Shows a bubble with a thief picture beside it, hidden from construction until Show finds a
 * running offer. Show and ReportFailed both read CurrentThiefOffer afresh from the level's
 * temporary data and keep no copy, so the offer must still be set there when its failure is
 * reported.
 */
#include "level_ui/thief_offer_banner.h"

#include "battle/outcome/outcome_services.h"
#include "core/widgets/widgets.h"
#include "engine/localization.h"
#include "engine/text/text.h"
#include "level/model/level_model.h"

namespace level_ui {

ThiefOfferBanner::ThiefOfferBanner(std::string name, float width) : Node(std::move(name)) {
  auto& bubble = core::widgets::AddTooltip(*this, "Bubble", "", {width, 130});
  _text = dynamic_cast<engine::Text*>(bubble.FindInDescendants("Label"));
  core::widgets::AddImage(*this, "Thief", "ui/icons/thief", {110, 110})
      .SetPosition(glm::vec2(-width / 2 - 20, 10));
  SetActive(false);
}

void ThiefOfferBanner::Show(level::LevelModel* levelModel, std::string_view key) {
  const bool running = levelModel && levelModel->TemporaryDataContainer().CurrentThiefOffer;
  SetActive(running);
  if (running && _text) _text->SetText(engine::Localization::Current().Get(key));
}

void ThiefOfferBanner::ReportFailed(level::LevelModel* levelModel, const std::string& reason) {
  if (!levelModel) return;
  const auto& offer = levelModel->TemporaryDataContainer().CurrentThiefOffer;
  battle::IThiefOfferAnalytics* analytics = battle::OutcomeServices::Current().OfferAnalytics;
  // The analytics service is optional as well: with none registered, the failure goes unrecorded.
  if (offer && analytics) analytics->AddThiefOfferFailedEvent(*offer, levelModel->LevelId, reason);
}

}  // namespace level_ui
