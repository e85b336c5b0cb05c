#pragma once

#include <string>

#include "engine/node.h"
#include "platform/social_sdk.h"

namespace engine {
class Text;
}

namespace app {

/// The desktop's stand-in for a social network's own sign-in and share screens, over everything
/// and plainly marked as a local stand-in: a sign-in offers the made-up personas ("SocialPersona0",
/// ...) and Cancel; a share shows what would be sent, with Share and Cancel. It registers itself
/// as the social stand-ins' dialog surface.
class SocialStandInDialog : public engine::Node, public platform::ISocialDialogSurface {
 public:
  static constexpr const char* kName = "SocialStandIn";

  SocialStandInDialog();
  ~SocialStandInDialog() override;

  void PresentLogin(const std::string& service) override;
  void PresentShare(const std::string& service, const std::string& title, const std::string& text,
                    const std::string& link) override;
  void Dismiss() override;

  /// A page's address as a share sheet's preview names it: without its scheme, and past
  /// `maxLength` characters only its host and its page's name, so that it reads on one line.
  static std::string ReadableAddress(const std::string& url, std::size_t maxLength = 40);

 private:
  void Open(const std::string& service, bool login);

  engine::Text* _title = nullptr;
  engine::Text* _text = nullptr;
  engine::Text* _link = nullptr;
  engine::Node* _personas = nullptr;
  engine::Node* _share = nullptr;
};

}  // namespace app
