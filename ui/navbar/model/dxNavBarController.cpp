#include "ui/navbar/model/dxNavBarController.h"

#include "ui/foundation/core/cxClasses.h"

TdxNavBarController::~TdxNavBarController() { ClearObjectLinks(this); }

void TdxNavBarController::CheckBounds(int&, int&, int&, int&) {}
