#pragma once

#include "CDialog.h"

// The save-changes prompt after Browse: "Yes" (IDOK) keeps the edits; "Discard", Escape and
// Close (IDCANCEL) throw them away.
class CVerifyDlg : public CDialog {
    Q_OBJECT
public:
    explicit CVerifyDlg(QWidget* parent = nullptr);
    ~CVerifyDlg() override;
    CVerifyDlg(const CVerifyDlg&) = delete;
    CVerifyDlg& operator=(const CVerifyDlg&) = delete;

protected:
    bool OnInitDialog() override;
};
