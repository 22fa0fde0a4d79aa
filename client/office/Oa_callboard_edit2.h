#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QToolButton;

// 公告信息: one bulletin, read-only, opened from the navigation page; every opening counts one view.
class TForm_OA_Callboard_Edit2 : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(QString CallboardId MEMBER CallboardId)

public:
    explicit TForm_OA_Callboard_Edit2(QWidget *owner = nullptr);

    QString CallboardId; // the bulletin to show, decimal
    QLabel *Panel1; // title, publisher and publication time
    QToolButton *SpBtClose;
    QPlainTextEdit *Memo1;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showBulletin(int id);
};
