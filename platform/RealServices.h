#pragma once

#include "IServices.h"

#include <QPointer>

#include <memory>

class CHelpWnd;
class WaveThread;

// The services the program runs with: the desktop's bell, ALSA, detached programs, Qt's
// message box and choosers, the help window over the installed user guide.
class RealServices final : public IServices {
public:
    RealServices();
    ~RealServices() override;
    RealServices(const RealServices&) = delete;
    RealServices& operator=(const RealServices&) = delete;

    void Beep() override;
    bool PlayWave(const QString& path) override;
    // On the sound thread; a failure says one line on stderr.
    void PlayWaveInBackground(const QString& path, QObject* context,
                              std::function<void(bool)> ended) override;
    void StopBackgroundWaves() override;
    bool StartProgram(const QString& commandLine) override;
    int MessageBox(QWidget* owner, const QString& text, const QString& caption, MessageIcon icon) override;
    std::optional<COLORREF> ChooseColor(QWidget* owner, COLORREF initial) override;
    bool ChooseFont(QWidget* owner, LOGFONT& lf, int minPoints, int maxPoints) override;
    std::optional<QString> ChooseOpenFile(QWidget* owner, const QString& pattern) override;
    std::optional<QString> ChooseSaveFile(QWidget* owner) override;
    bool OpenHelp(QWidget* owner) override;

    // The user guide: <exe dir>/help/index.html (a build folder), <exe dir>/../share/varnolet/
    // help/index.html (an installed copy, wherever it was moved), the install prefix's, then (in
    // builds with tests) the source tree's res/help/index.html. Empty when none.
    static QString HelpFilePath();

private:
    std::unique_ptr<WaveThread> m_waves; // made with the first background sound
    QPointer<CHelpWnd> m_help;           // made with the first help, owned by its owner
};
