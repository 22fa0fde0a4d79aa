/*
 * Runs beforeDropDown, if set, ahead of Qt's own opening.
 */
#include "kit/DropDownBox.h"

void DropDownBox::showPopup()
{
    if (beforeDropDown)
        beforeDropDown();
    QComboBox::showPopup();
}
