#include "CVerifyDlg.h"

#include "CMainFrame.h"
#include "Dialogs.h"

CVerifyDlg::CVerifyDlg(QWidget* parent) : CDialog(VerifyDialogTemplate(), parent) {}

CVerifyDlg::~CVerifyDlg() = default;

bool CVerifyDlg::OnInitDialog() {
    CMainFrame::CenterOnScreen(this);
    // the focus goes to the first tab stop, "Yes"
    return true;
}
