#pragma once
// The Qt dialogs of the group addresses and the host that shows them for the core.
#include "DlgGaCheck.h"
#include "DlgGrpAddrChange.h"
#include "DlgLinkToGroupAddr.h"
#include "DlgPromptText.h"
#include "DlgSelGrpAddr.h"
#include "QtDialogHost.h"
