#pragma once

// The JSON forms of the registration answers, for the .cpp files of the registration clients.

#include <boost/describe.hpp>

#include "accounts/registration_service.h"

namespace accounts {
BOOST_DESCRIBE_STRUCT(RegistrationResponse, (), (loginToken, firstRegistration, installationToken))
BOOST_DESCRIBE_STRUCT(ConnectEvaluationResponse, (), (connectAvailable, connectType))
BOOST_DESCRIBE_ENUM(ConnectType, Merge, Link)
}  // namespace accounts
