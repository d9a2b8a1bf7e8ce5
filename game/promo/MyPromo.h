// MyPromo: one promoted game, as a row of the promotion feed describes it.
#pragma once
#include <string>

namespace volarix {

// The six strings are fixed at construction, as there are no setters for them; only the full-promo
// text can be set afterwards.
class MyPromo {
 public:
  MyPromo(std::string title, std::string packageName, std::string description, std::string appIconLink,
          std::string imageLink, std::string clickUrl);

  // This getter and those below return references into the entry, so they must not outlive it or a
  // list that moves it.
  const std::string& getTitle() const { return title; }
  const std::string& getPackageName() const { return packageName; }
  const std::string& getDescription() const { return description; }
  const std::string& getAppIconLink() const { return appIconLink; }
  const std::string& getImageLink() const { return imageLink; }
  const std::string& getClickUrl() const { return clickUrl; }
  void setFullPromo(std::string fullPromo) { showFullPromo = std::move(fullPromo); }
  // A case-sensitive search: "true" or " true " gives true, while "TRUE" or the initial empty text
  // gives false.
  bool isPromoFull() const { return showFullPromo.find("true") != std::string::npos; }
  // "title-... packageName-... ... promoShownCount-0 isPromoFull-..."
  std::string ToString() const;

 private:
  std::string title;
  std::string packageName;
  std::string description;
  std::string appIconLink;
  std::string imageLink;
  std::string clickUrl;
  int promoShownCount = 0;
  std::string showFullPromo;
};

}  // namespace volarix
