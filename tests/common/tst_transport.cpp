// The pieces of the wire protocol that both ends share: frames, request elements, data sets.

#include "DataSet.h"
#include "DataSetText.h"
#include "RequestArray.h"
#include "TestRegistry.h"
#include "WireProtocol.h"

#include <QJsonDocument>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

// No socket takes part: frames, arrays and texts are built in memory and handed to the readers
// directly.
class TransportTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void framesSplitAndJoined();
    void oversizedFrameStopsTheStream();
    void integerElements_data();
    void integerElements();
    void missingElement();
    void dataSetRoundTrip();
    void dataSetTextIsItsDocument();
    void malformedDataSets_data();
    void malformedDataSets();
    void dataSetTextReadStraight_data();
    void dataSetTextReadStraight();
};

// Joins a request and a reply into one stream and feeds it in the smallest possible pieces, so
// frame borders and multi-byte characters are both cut apart.
void TransportTest::framesSplitAndJoined()
{
    const QByteArray first
        = Wire::encodeFrame(Wire::request(1, QStringLiteral("TServerMethods1.EchoString"), { u"维修"_s }));
    const QByteArray second = Wire::encodeFrame(Wire::resultReply(2, QStringLiteral("x")));
    const QByteArray stream = first + second;
    // Byte by byte: no frame comes out before it is whole, both come out in order.
    Wire::FrameReader reader;
    QList<QByteArray> frames;
    for (char byte : stream) {
        reader.append(QByteArray(1, byte));
        // Drains the reader after each append, because one append can in general complete more
        // than one frame. An empty result means that more bytes are needed.
        while (auto frame = reader.next())
            frames.append(*frame);
    }
    // Exactly two frames also proves that no part of a frame was handed out early.
    QCOMPARE(frames.size(), 2);
    QCOMPARE(QJsonDocument::fromJson(frames.at(0)).object().value(u"params"_s).toArray().at(0).toString(),
        QStringLiteral("维修"));
    QCOMPARE(QJsonDocument::fromJson(frames.at(1)).object().value(u"id"_s).toInt(), 2);
}

void TransportTest::oversizedFrameStopsTheStream()
{
    Wire::FrameReader reader(16);
    reader.append(Wire::encodeFrame(Wire::resultReply(1, QStringLiteral("a text longer than sixteen bytes"))));
    // An oversized frame and an incomplete one look alike from next(), which gives nothing for
    // both. tooLarge() is what tells them apart.
    QVERIFY(!reader.next());
    QVERIFY(reader.tooLarge());
    // Bytes that arrive after the oversized frame yield nothing either.
    reader.append(Wire::encodeFrame(Wire::resultReply(1, 1)));
    QVERIFY(!reader.next());
}

// The value column counts only where valid is true; the 0 in the other rows is a filler that is
// never compared.
void TransportTest::integerElements_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("value");

    QTest::newRow("plain") << "12" << true << 12;
    QTest::newRow("leading zero") << "01" << true << 1;
    QTest::newRow("negative") << "-1" << true << -1;
    QTest::newRow("explicit plus") << "+7" << true << 7;
    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("space before") << " 1" << false << 0;
    QTest::newRow("fraction") << "1.0" << false << 0;
    QTest::newRow("hexadecimal") << "0x10" << false << 0;
    // This is 2 to the power 31, one more than the largest 32-bit int, 2147483647.
    QTest::newRow("beyond 32 bits") << "2147483648" << false << 0;
    // The minus is applied to the literal 2147483648, which does not fit an int; LL makes it a
    // 64-bit number before the cast narrows the result.
    QTest::newRow("lowest 32-bit value") << "-2147483648" << true << int(-2147483648LL);
    QTest::newRow("full-width digits") << "１２" << false << 0;
}

void TransportTest::integerElements()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(int, value);
    const RequestReader reader(QJsonArray { text });
    // A bad element throws instead of reading as 0, so it cannot pass for a real zero.
    if (valid)
        QCOMPARE(reader.integer(0), value);
    else
        QVERIFY_THROWS_EXCEPTION(RequestError, reader.integer(0));
}

void TransportTest::missingElement()
{
    const RequestReader reader(QJsonArray { u"0"_s, u"aa_goods"_s });
    QCOMPARE(reader.text(1), QStringLiteral("aa_goods"));
    QVERIFY_THROWS_EXCEPTION(RequestError, reader.text(2));
    // The element exists but is an object, not text, and is refused with the same exception as an
    // absent one.
    QVERIFY_THROWS_EXCEPTION(RequestError, RequestReader(QJsonArray { QJsonObject {} }).text(0));
}

namespace {
// A field of every type, the last a decimal of `qtyScale` decimals.
DataSet everyFieldType(int qtyScale)
{
    // The tests address these columns by position, from 0 for goodsid to 6 for qty, and their rows
    // list values in this order. A field put in between shifts both.
    DataSet rows;
    rows.addField(QStringLiteral("goodsid"), DataSet::FieldType::Int);
    rows.addField(QStringLiteral("price"), DataSet::FieldType::Float);
    rows.addField(QStringLiteral("name"), DataSet::FieldType::Text);
    rows.addField(QStringLiteral("createdate"), DataSet::FieldType::DateTime);
    rows.addField(QStringLiteral("picture"), DataSet::FieldType::Blob);
    // No scale is given, and the round trip shows the default at work: this field writes four
    // decimals.
    rows.addField(QStringLiteral("amt"), DataSet::FieldType::Decimal);
    rows.addField(QStringLiteral("qty"), DataSet::FieldType::Decimal, qtyScale);
    return rows;
}
}

// Goes through real JSON bytes and not just a QJsonObject, so that number formatting, escaping and
// binary data are covered too.
void TransportTest::dataSetRoundTrip()
{
    DataSet rows = everyFieldType(2);
    // The blob is built with an explicit length of 2, because its first byte is zero and would end
    // a C string. Neither byte is printable text, so it also tests the encoding.
    rows.appendRow(
        { qint64(1), 12.5, QStringLiteral("冰箱 'A'"), QStringLiteral("2012-08-29 10:00:00"), QByteArray("\0\xff", 2),
            QVariant::fromValue(*Money::parse(u"12345678901234.5678")), QVariant::fromValue(*Money::parse(u"-0.3")) });
    // Each column but the key is null, so a null must survive for each of the other types.
    rows.appendRow({ qint64(2), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant() });

    const QByteArray json = QJsonDocument(rows.toJson()).toJson();
    QString error;
    const DataSet back = DataSet::fromJson(QJsonDocument::fromJson(json).object(), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // Amounts travel as text with exactly their field's decimals.
    const QJsonObject wire = QJsonDocument::fromJson(json).object();
    QCOMPARE(wire.value(u"fields").toArray().at(6).toObject(),
        (QJsonObject { { u"name"_s, u"qty"_s }, { u"type"_s, u"decimal"_s }, { u"scale"_s, 2 } }));
    QCOMPARE(wire.value(u"rows").toArray().at(0).toArray().at(5).toString(), u"12345678901234.5678"_s);
    // The field has scale 2, so -0.3 goes out as -0.30; at 449 it must equal the amount that was
    // put in.
    QCOMPARE(wire.value(u"rows").toArray().at(0).toArray().at(6).toString(), u"-0.30"_s);
    QCOMPARE(back.rowCount(), 2);
    QCOMPARE(back.fields().size(), 7);
    QCOMPARE(back.fields().at(6).scale, 2);
    QCOMPARE(back.value(0, 5).value<Money>(), *Money::parse(u"12345678901234.5678"));
    QCOMPARE(back.value(0, 6).value<Money>(), *Money::parse(u"-0.3"));
    QVERIFY(back.value(1, 5).isNull());
    QCOMPARE(back.fields().at(4).type, DataSet::FieldType::Blob);
    // The field was added as "name": lookup by name ignores case.
    QCOMPARE(back.value(0, QStringLiteral("NAME")).toString(), QStringLiteral("冰箱 'A'"));
    QCOMPARE(back.value(0, 4).toByteArray(), QByteArray("\0\xff", 2));
    QCOMPARE(back.value(0, 1).toDouble(), 12.5);
    QVERIFY(back.value(1, 1).isNull());
    QVERIFY(back.value(1, 2).isNull());
}

// The text a data set is written as directly (the reports' rows) is the document Qt's writer makes of it, and rows
// held as that text read back as the rows they were.
void TransportTest::dataSetTextIsItsDocument()
{
    // With scale 0 the last column has to round, which the checks on the held rows below rely on.
    DataSet rows = everyFieldType(0);
    // The text mixes characters JSON must escape: quotes, a backslash, a newline, a tab and the
    // control character 1.
    rows.appendRow({ qint64(-7), 0.1, QStringLiteral("\"引号\" \\ 换行\n\t\x01"), QStringLiteral("2012-08-29 10:00:00"),
        QByteArray("\0\xff", 2), QVariant::fromValue(*Money::parse(u"-12345678901234.5678")),
        QVariant::fromValue(*Money::parse(u"2.5")) });
    // 9007199254740993 is 2 to the power 53 plus 1, the first whole number a double cannot hold; a
    // detour through double would turn it into ...992. The two amounts are smaller than their
    // fields can show.
    rows.appendRow({ qint64(9007199254740993), 1e300, QStringLiteral("ｚ"), QVariant(), QVariant(),
        QVariant::fromValue(*Money::parse(u"-0.00004")), QVariant::fromValue(*Money::parse(u"-0.5")) });
    // The text begins with U+FEFF, which must stay part of the value and not be dropped as a byte
    // order mark.
    rows.appendRow(
        { QVariant(), QVariant(), QStringLiteral("\uFEFF开头"), QVariant(), QVariant(), QVariant(), QVariant() });

    const QByteArray text = rows.toJsonText();
    QJsonParseError parsed;
    const QJsonDocument document = Wire::parseMessage(text, &parsed);
    QCOMPARE(parsed.error, QJsonParseError::NoError);
    // Compares parsed objects, so key order and spacing do not matter here; the held rows are
    // compared byte for byte further down.
    QCOMPARE(document.object(), rows.toJson());

    const QByteArray head = "\"rows\":[";
    const qsizetype start = text.indexOf(head) + head.size();
    // Cuts out what stands between the brackets of "rows"; the 2 is the closing "]}". For
    // {"fields":[],"rows":[[1]]} the size is 26 and start is 21, so 26 - 21 - 2 = 3 bytes remain:
    // [1]. The row count is passed in alongside the text.
    const DataSet held = DataSet::fromEncodedRows(rows.fields(), text.mid(start, text.size() - start - 2), 3);
    QVERIFY(held.isEncoded());
    QCOMPARE(held.rowCount(), 3);
    // Must come before the first value() call, so that it tests the text as held and not one
    // written anew from decoded rows.
    QCOMPARE(held.toJsonText(), text);
    QCOMPARE(held.value(0, 2).toString(), rows.value(0, 2).toString());
    // -0.00004 is less than the four decimals of the field can show, so it reads back as zero.
    QCOMPARE(held.value(1, 5).value<Money>(), Money());
    // At scale 0 the amount -0.5 went out as -1: a half is rounded away from zero.
    QCOMPARE(held.value(1, 6).value<Money>(), *Money::parse(u"-1"));
    QCOMPARE(held.value(2, 2).toString(), QStringLiteral("\uFEFF开头"));
    // The reads above have decoded the rows, although held is const, so its inner state changes on
    // reading.
    QVERIFY(!held.isEncoded());

    // The client reads that text, and the document writer's text of the same rows, straight into the values the
    // document gives.
    for (const QByteArray &written : { text, document.toJson(QJsonDocument::Compact) }) {
        const std::optional<DataSet> read = dataSetFromText(written);
        QVERIFY(read);
        QVERIFY(read->sameRows(DataSet::fromJson(document.object())));
    }
}

// The texts are all well-formed JSON; what is wrong is the data set they describe. The decimal
// rows show how strict the form is: a scale from 0 to 4, and exactly that many decimals.
void TransportTest::malformedDataSets_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("no rows") << QByteArray(R"({"fields": []})");
    QTest::newRow("unknown type") << QByteArray(R"({"fields": [{"name": "a", "type": "money"}], "rows": []})");
    QTest::newRow("row too short") << QByteArray(R"({"fields": [{"name": "a", "type": "int"}], "rows": [[]]})");
    QTest::newRow("text in an int column")
        << QByteArray(R"({"fields": [{"name": "a", "type": "int"}], "rows": [["x"]]})");
    // The scale argument brings its own leading comma, so an empty one leaves the key out
    // altogether. With scale 1 and ".5" the text ends in "type": "decimal", "scale": 1}], "rows":
    // [[".5"]]}.
    const auto decimal = [](const char *scale, const char *value) {
        return QByteArray(R"({"fields": [{"name": "a", "type": "decimal")") + scale + R"(}], "rows": [[)" + value
            + "]]}";
    };
    QTest::newRow("decimal without a scale") << decimal("", R"("1.0000")");
    QTest::newRow("decimal scale beyond four") << decimal(R"(, "scale": 5)", R"("1.00000")");
    QTest::newRow("decimal scale below zero") << decimal(R"(, "scale": -1)", R"("1")");
    QTest::newRow("decimal scale not whole") << decimal(R"(, "scale": 1.5)", R"("1.0")");
    QTest::newRow("decimal as a JSON number") << decimal(R"(, "scale": 4)", "0.3");
    // Scale 4 would need "0.3000".
    QTest::newRow("decimal with fewer decimals than its scale") << decimal(R"(, "scale": 4)", R"("0.3")");
    QTest::newRow("decimal with more decimals than its scale") << decimal(R"(, "scale": 2)", R"("0.300")");
    QTest::newRow("decimal point at scale zero") << decimal(R"(, "scale": 0)", R"("3.")");
    QTest::newRow("decimal without whole digits") << decimal(R"(, "scale": 1)", R"(".5")");
    QTest::newRow("decimal with a plus sign") << decimal(R"(, "scale": 1)", R"("+0.5")");
    QTest::newRow("decimal with spaces") << decimal(R"(, "scale": 1)", R"(" 0.5")");
    QTest::newRow("decimal with an exponent") << decimal(R"(, "scale": 0)", R"("1e3")");
    QTest::newRow("decimal in full-width digits") << decimal(R"(, "scale": 0)", R"("１２")");
    // Counted in ten-thousandths this is 9223372036854780000, just above the largest signed 64-bit
    // number, 9223372036854775807.
    QTest::newRow("decimal beyond the range") << decimal(R"(, "scale": 0)", R"("922337203685478")");
    QTest::newRow("decimal of a lone sign") << decimal(R"(, "scale": 0)", R"("-")");
}

// A refusal means both an error text and no rows, so nothing half read gets out. The spaces after
// colons and commas are removed for the straight reader, so that it declines because of the
// content and not because of the layout.
void TransportTest::malformedDataSets()
{
    QFETCH(QByteArray, json);
    QString error;
    const DataSet result = DataSet::fromJson(QJsonDocument::fromJson(json).object(), &error);
    QVERIFY(!error.isEmpty());
    QCOMPARE(result.rowCount(), 0);
    // Written as the server writes, the straight reader leaves it to the document reader and its error.
    QVERIFY(!dataSetFromText(QByteArray(json).replace(": ", ":").replace(", ", ",")));
}

namespace {
// Fields and rows alike, each value of the same type.
bool sameSets(const DataSet &a, const DataSet &b)
{
    // The sizes are compared first, since the loops below index b with the bounds of a.
    if (a.fields().size() != b.fields().size() || a.rowCount() != b.rowCount() || !a.sameRows(b))
        return false;
    for (qsizetype i = 0; i < a.fields().size(); ++i) {
        const DataSet::Field &x = a.fields().at(i);
        const DataSet::Field &y = b.fields().at(i);
        if (x.name != y.name || x.type != y.type || x.scale != y.scale)
            return false;
    }
    for (int row = 0; row < a.rowCount(); ++row) {
        for (qsizetype i = 0; i < a.fields().size(); ++i) {
            // QVariant calls an int and a double of the same number equal, so the types are
            // compared separately from the values.
            if (a.value(row, int(i)).metaType() != b.value(row, int(i)).metaType())
                return false;
        }
    }
    return true;
}
}

// A data set's text read straight from its bytes gives what the document reader gives; a text it does not take (of
// another layout, or a value it leaves) is read by the document reader.
void TransportTest::dataSetTextReadStraight_data()
{
    // The straight column tells whether dataSetFromText() takes the text. False does not always
    // mean malformed: a set with spaces between its elements, or with rows before fields, is valid
    // and merely left to the document reader.
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("straight");
    // Builds the compact layout the straight reader expects: no spaces, and fields before rows.
    const auto set = [](const char *fields, const char *rows) {
        return QByteArray(R"({"fields":[)") + fields + R"(],"rows":[)" + rows + "]}";
    };
    const char *text = R"({"name":"a","type":"text"})";
    const char *number = R"({"name":"n","type":"int"},{"name":"f","type":"float"})";
    const char *amount = R"({"name":"m","type":"decimal","scale":2})";
    QTest::newRow("no fields, no rows") << set("", "") << true;
    QTest::newRow("no rows") << set(text, "") << true;
    QTest::newRow("escapes") << set(text, R"(["\"\\\/\b\f\n\r\t\u00e9\u4e2d"])") << true;
    // The two escapes are halves of one character, U+1F600, and have to be joined; the next row
    // has the same character as four bytes of UTF-8.
    QTest::newRow("surrogate pair escaped") << set(text, R"(["\ud83d\ude00"])") << true;
    QTest::newRow("UTF-8 text") << set(text, "[\"冰箱 \xF0\x9F\x98\x80\"]") << true;
    QTest::newRow("byte order mark in a text") << set(text, "[\"\xEF\xBB\xBF开头\"]") << true;
    QTest::newRow("empty text and null") << set(text, R"([""],[null])") << true;
    // The columns are int and float, so 1e3 lands in the int column: a whole number in exponent
    // form counts as an int. The last row tests whole numbers beyond what a double can hold.
    QTest::newRow("numbers") << set(number, R"([-7,0.1],[0,-0],[1e3,2.5E-3],[9007199254740993,1e300])") << true;
    // Zeros in front and a negative zero are accepted in amounts, which travel as text.
    QTest::newRow("amounts") << set(amount, R"(["-0.00"],["12.30"],["-99999999999999.99"],["007.50"])") << true;
    // QJsonObject writes its keys alphabetically, so scale comes before type here.
    QTest::newRow("field keys in the document writer's order")
        << set(R"({"name":"m","scale":2,"type":"decimal"},{"name":"a","type":"text"})", R"(["1.50","x"])") << true;
    QTest::newRow("decimal field without its scale") << set(R"({"name":"m","type":"decimal"})", "") << false;
    QTest::newRow("field key twice") << set(R"({"name":"a","name":"b","type":"text"})", "") << false;
    // The straight reader takes up to fourteen whole digits, as in the accepted row above; this
    // amount has fifteen and is left to the document reader.
    QTest::newRow("amounts beyond fourteen digits") << set(amount, R"(["123456789012345.00"])") << false;
    QTest::newRow("amount missing its decimals") << set(amount, R"(["12"])") << false;
    // C3 opens a two-byte sequence, but 28 is a plain bracket and cannot continue it.
    QTest::newRow("invalid UTF-8") << set(text, "[\"\xC3\x28\"]") << false;
    QTest::newRow("control character in a text") << set(text, "[\"a\tb\"]") << false;
    QTest::newRow("unknown escape") << set(text, R"(["\x41"])") << false;
    // JSON allows no leading zero in a number, unlike the amounts in text form above.
    QTest::newRow("leading zero") << set(number, "[01,1]") << false;
    QTest::newRow("number in a text column") << set(text, "[1]") << false;
    QTest::newRow("row too long") << set(text, R"(["a","b"])") << false;
    // The + binds tighter than <<, so the space is appended to the text before it goes into the
    // row.
    QTest::newRow("text after the set") << set(text, R"(["a"])") + " " << false;
    QTest::newRow("spaces between elements") << QByteArray(R"({"fields": [], "rows": []})") << false;
    QTest::newRow("keys in another order") << QByteArray(R"({"rows":[],"fields":[]})") << false;
}

void TransportTest::dataSetTextReadStraight()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, straight);
    QString error;
    QJsonParseError parsed;
    // The document reader runs for each row, but its result is compared only where the straight
    // reader took the text.
    const DataSet document = DataSet::fromJson(Wire::parseMessage(json, &parsed).object(), &error);
    const std::optional<DataSet> read = dataSetFromText(json);
    // Holds in both directions: declining a text marked straight fails as surely as taking one
    // that should be left.
    QCOMPARE(read.has_value(), straight);
    if (straight) {
        // The straight reader must not accept a text that the document reader refuses.
        QVERIFY(error.isEmpty());
        QVERIFY(sameSets(*read, document));
    }
}

VELTRA_TEST_CLASS(TransportTest)
#include "tst_transport.moc"
