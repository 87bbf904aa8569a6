/*
 * Holds the text forms of a backend answer, built so that an empty result or returned JSON of an
 * unexpected shape gives empty text rather than an exception.
 */
#include "platform/services/BackendResult.h"

namespace deepdrill::platform {

BackendResult::BackendResult(int statusCode, std::string message, nlohmann::json returnValue)
    : statusCode_(statusCode), message_(std::move(message)), returnValue_(std::move(returnValue)) {}

std::string BackendResult::GetStatusCode() const { return IsEmpty() ? std::string() : std::to_string(statusCode_); }

std::string BackendResult::GetInDate() const {
  const auto found = returnValue_.find("inDate");
  if (found == returnValue_.end() || !found->is_string()) return {};
  return found->get<std::string>();
}

std::string BackendResult::ToString() const {
  // Invalid UTF-8 in the returned JSON is replaced in the output, since dump would otherwise throw
  // while a log line is being built.
  return "statusCode : " + GetStatusCode() + "\nmessage : " + message_ +
         "\nreturnValue : " + returnValue_.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void BackendResult::Clear() { *this = BackendResult(); }

}  // namespace deepdrill::platform
