/*
 * Holds one program-wide set of service pointers; a scope saves the set it replaces, so nested
 * scopes must end in reverse order.
 */
#include "level/elements/board_services.h"

namespace level {

namespace {
BoardServices g_bound;
}

const BoardServices& BoardServices::Current() { return g_bound; }

void BoardServices::Bind(const BoardServices& services) { g_bound = services; }

BoardServicesScope::BoardServicesScope(const BoardServices& services) : _previous(g_bound) {
  g_bound = services;
}

BoardServicesScope::~BoardServicesScope() { g_bound = _previous; }

}  // namespace level
