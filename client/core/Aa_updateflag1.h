#pragma once

#include <QDialog>

class ListView;
class QPushButton;

// "更新标志": the yes/no flags of customers, partners or goods, each ticked to be updated with a new value;
// the opener applies `SetText` (for example visit=1,useflag=0) to its rows.
class TForm_AA_UpdateFlag1 : public QDialog
{
    Q_OBJECT

public:
    explicit TForm_AA_UpdateFlag1(QWidget *owner = nullptr);

    int TableKind = 0; // 0 customers, 1 manufacturers, shops and logistics companies, 2 goods
    bool Confirmed = false;
    QString SetText;

    ListView *ListView1; // flag caption (ticked to update), new value "√" or empty
    QPushButton *BitBtn4;
    QPushButton *BitBtn1;

    // The flags of a table kind: caption and column.
    static QList<std::pair<QString, QString>> flags(int tableKind);

    void OKClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void toggleResult(int viewRow);
};
