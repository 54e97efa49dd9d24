/*
 * Hands out the innermost scope's services, or a RealServices built on first use; scopes must end
 * in reverse order.
 */
#include "IServices.h"

#include "RealServices.h"

namespace {

IServices* g_override = nullptr;

} // namespace

IServices& Services() {
    if (g_override != nullptr) {
        return *g_override;
    }
    static RealServices real;
    return real;
}

ServicesScope::ServicesScope(IServices& services) : m_previous(g_override) {
    g_override = &services;
}

ServicesScope::~ServicesScope() {
    g_override = m_previous;
}
