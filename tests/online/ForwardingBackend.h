/*
 * Hands each backend call to one shared EmbeddedBackend held in inner_. The initialization,
 * sign-up and login calls take a completion callback, which is moved on to the inner backend; the
 * data, nickname and ranking calls return its BackendResult unchanged. A derived class overrides
 * single methods and can still reach inner_ for the real answer. The forwarding itself keeps no
 * state, so what one call stores through inner_ is there for the next, whichever of them a test
 * replaces.
 */
#pragma once
// An online service that passes every request to the embedded backend; a test derives from
// it to answer one or two requests its own way (an answer the embedded backend never gives,
// a sign-in that comes late).

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/services/BackendClient.h"
#include "platform/services/EmbeddedBackend.h"

namespace deepdrill::test {

class ForwardingBackend : public platform::BackendClient {
 public:
  using BackendResult = platform::BackendResult;

  // The pointer must not be null: it is not checked here, and the methods below dereference it
  // directly. Ownership is shared, so a test can keep its own pointer to the same backend.
  explicit ForwardingBackend(std::shared_ptr<platform::EmbeddedBackend> inner) : inner_(std::move(inner)) {}

  void Initialize(std::function<void()> done) override { inner_->Initialize(std::move(done)); }
  bool IsInitialized() const override { return inner_->IsInitialized(); }
  // The strings and the callback arrive by value and are moved on, so an override that delays a
  // sign-in must keep them itself until it calls inner_.
  void CustomSignUp(std::string id, std::string pw, std::string extra, Completion done) override {
    inner_->CustomSignUp(std::move(id), std::move(pw), std::move(extra), std::move(done));
  }
  void CustomLogin(std::string id, std::string pw, std::string extra, Completion done) override {
    inner_->CustomLogin(std::move(id), std::move(pw), std::move(extra), std::move(done));
  }
  BackendResult SaveToken(const BackendResult& r) override { return inner_->SaveToken(r); }
  BackendResult GetUserInfo() override { return inner_->GetUserInfo(); }
  BackendResult CheckNicknameDuplication(std::string_view name) override { return inner_->CheckNicknameDuplication(name); }
  BackendResult CreateNickname(std::string_view name) override { return inner_->CreateNickname(name); }
  BackendResult Insert(std::string_view t, const nlohmann::json& v) override { return inner_->Insert(t, v); }
  BackendResult Update(std::string_view t, std::string_view d, const nlohmann::json& v) override {
    return inner_->Update(t, d, v);
  }
  BackendResult GetMyData(std::string_view t) override { return inner_->GetMyData(t); }
  BackendResult UpdateRankingScore(std::string_view t, std::string_view c, int v, std::string_view d) override {
    return inner_->UpdateRankingScore(t, c, v, d);
  }
  BackendResult GetRankTableList() override { return inner_->GetRankTableList(); }
  BackendResult GetMyRank(std::string_view u, int g) override { return inner_->GetMyRank(u, g); }
  BackendResult GetRankList(std::string_view u, int l, int o) override { return inner_->GetRankList(u, l, o); }
  BackendResult GetServerTime() override { return inner_->GetServerTime(); }

 protected:
  std::shared_ptr<platform::EmbeddedBackend> inner_;
};

}  // namespace deepdrill::test
