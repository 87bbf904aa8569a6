#pragma once
// One product of the store catalogue as the store presents it.

#include <string>
#include <utility>

namespace Zembra {

class InappProductInformation {
 public:
  InappProductInformation(std::string id, std::string title, std::string price)
      : productID(std::move(id)), local_title(std::move(title)), local_price(std::move(price)) {}

  std::string productID;    // the store's product identifier
  std::string local_title;  // the title as the store localises it
  std::string local_price;  // the price text as the store localises it, currency sign included
};

}  // namespace Zembra
