#include "CVerifyDlg.h"

#include "Dialogs.h"
#include "WindowPlacement.h"

CVerifyDlg::CVerifyDlg(QWidget* parent) : CDialog(VerifyDialogTemplate(), parent) {}

CVerifyDlg::~CVerifyDlg() = default;

bool CVerifyDlg::OnInitDialog() {
    CenterOnScreen(this);
    // the focus goes to the first tab stop, "Yes"
    return true;
}
