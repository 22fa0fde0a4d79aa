#pragma once

#include <QComboBox>

#include <functional>

// A drop-down list that runs a step each time before it drops down, so that its entries can be read then.
class DropDownBox : public QComboBox
{
public:
    using QComboBox::QComboBox;

    std::function<void()> beforeDropDown;

    void showPopup() override;
};
