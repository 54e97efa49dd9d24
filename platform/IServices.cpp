/*
 * Keeps one pointer to the services in force, which Services() reads and a ServicesScope swaps in
 * and later restores, with a do-nothing fallback while it is null.
 */
#include "IServices.h"

namespace {

class NoServices final : public IServices {
public:
    void Beep() override {}
    bool PlayWave(const QString& /*path*/) override { return false; }
    bool StartProgram(const QString& /*commandLine*/) override { return false; }
    int MessageBox(QWidget* /*owner*/, const QString& /*text*/, const QString& /*caption*/,
                   MessageIcon /*icon*/) override {
        return IDOK;
    }
    std::optional<COLORREF> ChooseColor(QWidget* /*owner*/, COLORREF /*initial*/) override {
        return std::nullopt;
    }
    bool ChooseFont(QWidget* /*owner*/, LOGFONT& /*lf*/, int /*minPoints*/, int /*maxPoints*/) override {
        return false;
    }
    std::optional<QString> ChooseOpenFile(QWidget* /*owner*/, const QString& /*pattern*/) override {
        return std::nullopt;
    }
    std::optional<QString> ChooseSaveFile(QWidget* /*owner*/) override { return std::nullopt; }
    bool OpenHelp(QWidget* /*owner*/) override { return false; }
};

// Borrowed, never deleted here: the object given to a scope must outlive that scope.
IServices* g_override = nullptr;

} // namespace

IServices& Services() {
    if (g_override != nullptr) {
        return *g_override;
    }
    // Built on the first call that finds no override, then shared by later ones.
    static NoServices none;
    return none;
}

ServicesScope::ServicesScope(IServices& services) : m_previous(g_override) {
    g_override = &services;
}

// Scopes must end in reverse order: with B inside A, B's end restores A's services, then A's end
// restores null.
ServicesScope::~ServicesScope() {
    g_override = m_previous;
}
