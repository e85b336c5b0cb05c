// The shop for tests whose purchase names its own rewards: stand-ins for its two other sellers (no
// payment pages, no purchase for soft currency) and the controller wired over them.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <stdexcept>

#include "core/popups/popup_manager.h"
#include "engine/dates.h"
#include "player_data/save/user_model.h"
#include "rewards/reward_entity_resolver.h"
#include "store/shop/shop_controller.h"
#include "store/shop/shop_data_source.h"
#include "wallet/currencies_controller.h"
#include "wallet/internal_payment_controller.h"

namespace store::testing {

class NoPages : public IShopPaymentPages {
 public:
  void FetchPaymentPageByType(int, std::function<void(const net::payments::PaymentPage*)> done,
                              std::function<void(std::exception_ptr)>) override {
    done(nullptr);
  }
};

class NoSoftPayments : public wallet::IInternalPaymentDataSource {
 public:
  void Purchase(std::int64_t, std::int64_t, std::function<void(const wallet::PurchaseResponse&)>,
                std::function<void(std::exception_ptr)> onError) override {
    onError(std::make_exception_ptr(std::runtime_error("not sold here")));
  }
};

/// The shop controller over the test's store, player, wallet and rewards; the caller initialises
/// and disposes it.
struct RealMoneyShop {
  RealMoneyShop(IShopStore& store, player_data::UserModel& player,
                wallet::CurrenciesController& wallet, rewards::RewardEntityResolver& resolver,
                core::PopupManager& popups)
      : dataSource(store, pages),
        presenter(dataSource, popups, nullptr, {}, {}),
        payments(popups, softPayments, [] { return "7"; }),
        controller(ShopControllerServices{
            .DataSource = dataSource,
            .Presenter = presenter,
            .User = player,
            .Wallet = wallet,
            .IncreaseLoseProgression = [](int) {},
            .InternalPayment = payments,
            .Store = store,
            .Resolver = resolver,
            .Now = [] { return engine::DateTime::UtcNow(); },
        }) {}

  NoPages pages;
  ShopDataSource dataSource;
  ShopPresenter presenter;
  NoSoftPayments softPayments;
  wallet::InternalPaymentController payments;
  ShopController controller;
};

}  // namespace store::testing
