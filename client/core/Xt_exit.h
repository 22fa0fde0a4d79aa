#pragma once

#include <QDialog>

class QPushButton;

// "在线升级": the only window of a client older than its server; closing it ends the program.
class TForm_XT_Exit : public QDialog
{
    Q_OBJECT

public:
    explicit TForm_XT_Exit(QWidget *owner = nullptr);

    QPushButton *BtnUpgrade;
    QPushButton *BtnExit;
};
