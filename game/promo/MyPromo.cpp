/*
 * Builds a promo entry from six strings and prints it for logs; the full-promo text is not a
 * constructor argument and stays empty until setFullPromo.
 */
#include "game/promo/MyPromo.h"

namespace volarix {

MyPromo::MyPromo(std::string title_, std::string packageName_, std::string description_, std::string appIconLink_,
                 std::string imageLink_, std::string clickUrl_)
    : title(std::move(title_)),
      packageName(std::move(packageName_)),
      description(std::move(description_)),
      appIconLink(std::move(appIconLink_)),
      imageLink(std::move(imageLink_)),
      clickUrl(std::move(clickUrl_)) {}

// Prints showFullPromo as its raw text, not as the yes/no that isPromoFull makes of it.
std::string MyPromo::ToString() const {
  return "title-" + title + " packageName-" + packageName + " description-" + description + " appIconLink-" +
         appIconLink + " imageLink-" + imageLink + " clickUrl-" + clickUrl + " promoShownCount-" +
         std::to_string(promoShownCount) + " isPromoFull-" + showFullPromo;
}

}  // namespace volarix
