/*
 * Shows one dialog in two forms, a list of personas to sign in with or a preview of a shared page,
 * and sends the player's choice to the platform layer. The constructor builds both forms, hides
 * the dialog and registers it as the platform's social dialog surface; the destructor releases it.
 * PresentLogin and PresentShare fill in the texts and then go through Open, which switches between
 * the forms. The buttons only report an answer or a cancel, and hiding the dialog is left to
 * Dismiss.
 */
#include "app/dialogs/social_stand_in_dialog.h"

#include <fmt/format.h>

#include "core/widgets/widgets.h"
#include "engine/localization.h"
#include "engine/text/text.h"
#include "engine/ui/button.h"

namespace app {
namespace {

namespace widgets = core::widgets;

constexpr glm::vec2 kSocialStandInDialogPanel{940, 1400};
constexpr glm::vec2 kPersonaCard{780, 190};
constexpr glm::vec2 kSocialStandInDialogButton{420, 140};
constexpr float kPersonaTop = -250;
// Cards 190 high at steps of 215 leave 25 between them; the first three are centred at -250, -35
// and 180.
constexpr float kPersonaStep = 215;
/// A link's blue, as a share sheet's preview shows the page it points at.
constexpr engine::Color kLinkInk = engine::Color::FromHex(0x2f6fb0);

std::string SocialStandInDialogLocalized(std::string_view key) {
  return engine::Localization::Current().Get(key);
}

/// The service's name as the dialog shows it.
std::string ServiceTitle(const std::string& service) {
  // The service string becomes part of the localization key, so each service that is passed in
  // needs an entry with exactly that ending.
  return SocialStandInDialogLocalized("socialStandIn_service_" + service);
}

}  // namespace

SocialStandInDialog::SocialStandInDialog() : engine::Node(kName) {
  widgets::AddDimmer(*this, "SocialStandInBackground");
  engine::Image& panel = widgets::AddPanel(*this, "SocialStandInPanel", kSocialStandInDialogPanel);
  widgets::AddRibbon(panel, "SocialStandInRibbon",
                     SocialStandInDialogLocalized("socialStandIn_ribbon"), 760)
      .SetPosition(glm::vec2(0, -kSocialStandInDialogPanel.y / 2));
  _title = &widgets::AddLabel(panel, "SocialStandInTitle", "", {820, 100}, 56,
                              widgets::LabelStyle::Title);
  _title->SetPosition(glm::vec2(0, -540));
  _text = &widgets::AddLabel(panel, "SocialStandInText", "", {820, 120}, 38);
  _text->SetPosition(glm::vec2(0, -430));
  // A shared page's address on one line of its own under the title, never broken inside a word.
  _link = &widgets::AddLabel(panel, "SocialStandInLink", "", {820, 56}, 34);
  // Without wrapping, a long address is fitted by shrinking the text from 34 down to 24.
  _link->SetWrap(false);
  _link->SetAutoSize(24, 34);
  _link->SetColor(kLinkInk);
  _link->SetPosition(glm::vec2(0, -350));

  _personas = &panel.AddChild<engine::Node>("SocialStandInPersonas");
  // The cards are made once, here, so the list is not read again when the dialog opens.
  const auto& personas = platform::SocialPersonas();
  for (std::size_t i = 0; i < personas.size(); ++i) {
    const platform::SocialPersona& persona = personas[i];
    engine::Image& card =
        widgets::AddCard(*_personas, fmt::format("SocialPersonaCard{}", i), kPersonaCard);
    card.SetPosition(glm::vec2(0, kPersonaTop + kPersonaStep * static_cast<float>(i)));
    widgets::AddImage(card, "Picture", persona.Picture, {150, 150}).SetPosition(glm::vec2(-300, 0));
    // Between the picture and the button, with a margin to each.
    widgets::AddLabel(card, "Name", persona.Name, {380, 70}, 44).SetPosition(glm::vec2(-35, -30));
    widgets::AddLabel(card, "Email", persona.Email, {380, 60}, 30).SetPosition(glm::vec2(-35, 35));
    engine::Button& choose =
        widgets::AddButton(card, fmt::format("SocialPersona{}", i), widgets::ButtonColor::Blue,
                           SocialStandInDialogLocalized("socialStandIn_choose"), {200, 110});
    choose.SetPosition(glm::vec2(270, 0));
    // The answer is the persona's index in SocialPersonas, captured by value because the loop
    // variable is gone when the tap comes.
    choose.OnClick.Add(*this, [i] { platform::AnswerSocialDialog(i); });
  }

  _share = &panel.AddChild<engine::Node>("SocialStandInShare");
  widgets::AddImage(*_share, "SharePicture", "ui/icons/friends", {260, 260})
      .SetPosition(glm::vec2(0, -100));
  engine::Button& share = widgets::AddButton(*_share, "SocialShare", widgets::ButtonColor::Green,
                                             SocialStandInDialogLocalized("socialStandIn_share"),
                                             kSocialStandInDialogButton);
  share.SetPosition(glm::vec2(0, 250));
  // Sharing has nothing to choose between, so it answers with a fixed 0.
  share.OnClick.Add(*this, [] { platform::AnswerSocialDialog(0); });

  engine::Button& cancel = widgets::AddButton(panel, "SocialCancel", widgets::ButtonColor::Red,
                                              SocialStandInDialogLocalized("socialStandIn_cancel"),
                                              kSocialStandInDialogButton);
  cancel.SetPosition(glm::vec2(0, kSocialStandInDialogPanel.y / 2 - 140));
  cancel.OnClick.Add(*this, [] { platform::CancelSocialDialog(); });

  SetActive(false);
  // Comes last, so the platform gets the dialog only when all its nodes exist.
  platform::SetSocialDialogSurface(this);
}

SocialStandInDialog::~SocialStandInDialog() { platform::ReleaseSocialDialogSurface(this); }

void SocialStandInDialog::PresentLogin(const std::string& service) {
  // The pattern comes from the localization at run time, so fmt cannot check it while compiling; a
  // malformed one throws fmt::format_error here. The service's title is its only argument.
  _title->SetText(fmt::format(fmt::runtime(SocialStandInDialogLocalized("socialStandIn_login")),
                              ServiceTitle(service)));
  _text->SetText(SocialStandInDialogLocalized("socialStandIn_loginText"));
  Open(service, true);
}

void SocialStandInDialog::PresentShare(const std::string& service, const std::string& title,
                                       const std::string& text, const std::string& link) {
  _title->SetText(
      fmt::format(fmt::runtime(SocialStandInDialogLocalized("socialStandIn_shareTitle")),
                  ServiceTitle(service)));
  // The line break is put in only between two filled parts, so a missing title or text leaves no
  // blank line.
  _text->SetText(title.empty() || text.empty() ? title + text : title + "\n" + text);
  _link->SetText(ReadableAddress(link));
  // Set on every share, because a login or a share without a link may have hidden the label
  // before.
  _link->SetActive(!link.empty());
  Open(service, false);
}

// Shortens an address for display: the scheme goes, and if the rest is still too long, the middle
// of the path is replaced by an ellipsis. For example "host/a/b/name" becomes "host/…/name". The
// result can still exceed maxLength, as the host and the last part are kept whole.
std::string SocialStandInDialog::ReadableAddress(const std::string& url, std::size_t maxLength) {
  std::string address = url;
  if (const auto scheme = address.find("://"); scheme != std::string::npos) {
    address.erase(0, scheme + 3);
  }
  // The length is counted in bytes, not in characters.
  if (address.size() <= maxLength) return address;
  const auto hostEnd = address.find('/');
  const auto nameStart = address.find_last_of('/');
  // With no slash, or just one, there is no middle part to drop, so the address stays whole.
  if (hostEnd == std::string::npos || nameStart == hostEnd) return address;
  // The last part is taken from its slash onwards, which supplies the slash after the ellipsis.
  return address.substr(0, hostEnd) + "/\u2026" + address.substr(nameStart);
}

// A login hides the link that an earlier share may have left; a share has already set it in
// PresentShare. Each opening also moves the dialog behind its siblings in the child order, as the
// last one.
void SocialStandInDialog::Open(const std::string&, bool login) {
  if (login) _link->SetActive(false);
  _personas->SetActive(login);
  _share->SetActive(!login);
  SetActive(true);
  SetAsLastSibling();
}

// Only hides the dialog. It stays registered with the platform and can be presented again.
void SocialStandInDialog::Dismiss() { SetActive(false); }

}  // namespace app
