#include "RefreshProcedures.h"

#include "numbers/NumberProcedures.h"

#include <QDate>

using namespace Qt::Literals::StringLiterals;

void Procedures::xt_refreshpromotion::body(Context &call)
{
    Database &db = call.db();
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    const QVariant setting
        = db.scalar(u"SELECT accountsetid FROM xt_accountset WHERE cfgkey = 'run_pt_date' ORDER BY accountsetid"_s);
    if (setting.isNull()) {
        const int key = call.run<xt_getnewkey>({ u"xt_accountset"_s, 0 }).get<"@iNewkey">();
        db.exec(u"INSERT INTO xt_accountset (accountsetid, cfgkey, name, cfgvalues, remark, typeflag) "
                "VALUES (?, 'run_pt_date', '促销拜访生成日期', ?, '', 1)"_s,
            { key, today });
    } else {
        db.exec(u"UPDATE xt_accountset SET cfgvalues = ? WHERE cfgkey = 'run_pt_date'"_s, { today });
    }
    call.setReturn(0);
}
