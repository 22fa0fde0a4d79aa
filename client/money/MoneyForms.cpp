#include "money/MoneyForms.h"

#include "shell/FormRegistry.h"

using namespace Qt::Literals::StringLiterals;

void registerMoneyForms() { }
