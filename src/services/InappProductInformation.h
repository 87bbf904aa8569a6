#pragma once
// One product of the store catalogue as the store presents it.

#include <string>
#include <utility>

namespace Zembra {

class InappProductInformation {
 public:
  InappProductInformation(std::string productID, std::string local_title, std::string local_price)
      : productID(std::move(productID)), local_title(std::move(local_title)), local_price(std::move(local_price)) {}

  std::string productID;    // the store's product identifier
  std::string local_title;  // the title as the store localises it
  std::string local_price;  // the price text as the store localises it, currency sign included
};

}  // namespace Zembra
