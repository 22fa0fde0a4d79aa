#include "Main.h"

#include "ClientSession.h"

#include <QLabel>
#include <QStatusBar>

using namespace Qt::Literals::StringLiterals;

TForm_main::TForm_main(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(u"Form_main"_s);
    setWindowTitle(u"Veltra客户端"_s);
    const ClientSession &session = Session();
    StatusOperator = new QLabel(u"帐套：%1    操作员：%2"_s.arg(session.AccountSetName, session.OperatorName), this);
    StatusOperator->setObjectName(u"StatusOperator"_s);
    statusBar()->addWidget(StatusOperator);
    resize(1024, 700);
}
