// The form size limit: the limits it puts on its form at run time, and its checks and size tracking in the
// designer.

#include <QWidget>
#include <QtTest>

#include <functional>
#include <memory>

#include "components/Frmszlmt.h"

using namespace vw;

namespace {

using Setter = void (TFormSizeLimit::*)(std::uint16_t);
using Getter = std::uint16_t (TFormSizeLimit::*)() const;

// Tests TFormSizeLimit with a plain QWidget as its form, 300 by 200 at the start of each test. At
// run time, Load sets the sizes the way stored settings are read: BeginReading, then the setters,
// then Loaded. After that, resizing is held between the minimum and maximum, which are outer sizes
// including the frame, so OuterSizeAfterResize adds the frame to the size it reads back. Passing
// true as the constructor's second argument makes it a designer limit: the constructor checks its
// owner, each setter validates its value and throws TMinSizeError, and with AutoTrack on the
// maximum follows the form's size. The Setter and Getter pairs let one data-driven test cover all
// four sizes.
struct SizeProperty {
    Setter set;
    Getter get;
};

SizeProperty PropertyNamed(const QString& name) {
    if (name == "MaxHeight")
        return {&TFormSizeLimit::SetMaxHeight, &TFormSizeLimit::MaxHeight};
    if (name == "MaxWidth")
        return {&TFormSizeLimit::SetMaxWidth, &TFormSizeLimit::MaxWidth};
    if (name == "MinHeight")
        return {&TFormSizeLimit::SetMinHeight, &TFormSizeLimit::MinHeight};
    // Any other name selects MinWidth.
    return {&TFormSizeLimit::SetMinWidth, &TFormSizeLimit::MinWidth};
}

// The message of the component error `action` raises; empty when it raises none.
QString ComponentErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const EComponentError& error) {
        return QString::fromStdString(error.what());
    }
    return QString();
}

// Sets the four sizes as the form's stored settings would, then lets them take effect.
void Load(TFormSizeLimit& limit, QSize minimum, QSize maximum) {
    // Between BeginReading and Loaded the setters take values without checks, and Loaded puts them
    // into force.
    limit.BeginReading();
    limit.SetActive(true);
    limit.SetAutoTrack(true);
    limit.SetMaxHeight(static_cast<std::uint16_t>(maximum.height()));
    limit.SetMaxWidth(static_cast<std::uint16_t>(maximum.width()));
    limit.SetMinHeight(static_cast<std::uint16_t>(minimum.height()));
    limit.SetMinWidth(static_cast<std::uint16_t>(minimum.width()));
    limit.Loaded();
}

// The outer size the form has after the user asks for `wanted`.
QSize OuterSizeAfterResize(QWidget& form, QSize wanted) {
    // The frame is the outer size minus the inner one. The wanted outer size has the frame taken
    // off before resizing, and the frame is added back to what the form ends up with.
    const QSize frame = form.frameGeometry().size() - form.size();
    form.resize(wanted - frame);
    return form.size() + frame;
}

} // namespace

class TestFormSizeLimit : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void limitsKeepTheFormBetweenMinimumAndMaximum();
    void inactiveLimitsLetTheFormTakeAnySize();
    void equalMinimumAndMaximumFixOneDimension();
    void runTimeMaximumBelowMinimumIsTakenAsGiven();
    void constraintsTheFormSetForItselfStillNarrowTheLimits();
    void destructionGivesTheFormItsOwnConstraintsBack();
    void ownerMustBeAForm();
    void designerRefusesASecondLimitAndAFixedSizeForm();
    void designerPlacementTakesFloorsAndFormSize();
    void designerValidatesEverySize_data();
    void designerValidatesEverySize();
    void designerTracksTheFormsNewSize();
    void trackDesignSizeLowersALargerMinimum();

private:
    std::unique_ptr<QWidget> m_form;
};

void TestFormSizeLimit::init() {
    m_form = std::make_unique<QWidget>();
    m_form->resize(300, 200);
}

void TestFormSizeLimit::cleanup() {
    m_form.reset();
}

void TestFormSizeLimit::limitsKeepTheFormBetweenMinimumAndMaximum() {
    // The limit becomes a child of the form, so resetting m_form in cleanup deletes it.
    auto* limit = new TFormSizeLimit(m_form.get());
    Load(*limit, {250, 150}, {400, 350});
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    // 100 by 100 is raised to the 250 by 150 minimum, 900 by 900 is cut to the 400 by 350 maximum,
    // and 320 by 240 lies inside and is kept.
    QCOMPARE(OuterSizeAfterResize(*m_form, {100, 100}), QSize(250, 150));
    QCOMPARE(OuterSizeAfterResize(*m_form, {900, 900}), QSize(400, 350));
    QCOMPARE(OuterSizeAfterResize(*m_form, {320, 240}), QSize(320, 240));
    const SizeLimitsInForce& inForce = limit->LimitsInForce();
    // Packed into a QRect so all four numbers are compared at once: minimum width and height, then
    // maximum width and height.
    QCOMPARE(QRect(inForce.minWidth, inForce.minHeight, inForce.maxWidth, inForce.maxHeight),
             QRect(250, 150, 400, 350));
}

void TestFormSizeLimit::inactiveLimitsLetTheFormTakeAnySize() {
    auto* limit = new TFormSizeLimit(m_form.get());
    Load(*limit, {250, 150}, {400, 350});
    m_form->show();
    // Switching off after showing frees the form at once.
    limit->SetActive(false);
    QCOMPARE(OuterSizeAfterResize(*m_form, {100, 90}), QSize(100, 90));
    QCOMPARE(OuterSizeAfterResize(*m_form, {900, 800}), QSize(900, 800));
    m_form->hide();
    m_form->show(); // showing again brings no limit back
    QCOMPARE(OuterSizeAfterResize(*m_form, {100, 90}), QSize(100, 90));
    // Switching on again clamps the very next resize.
    limit->SetActive(true);
    QCOMPARE(OuterSizeAfterResize(*m_form, {100, 90}), QSize(250, 150));
}

void TestFormSizeLimit::equalMinimumAndMaximumFixOneDimension() {
    auto* limit = new TFormSizeLimit(m_form.get());
    // Minimum and maximum height are both 300, so the height is fixed while the width is still
    // free between 100 and 500.
    Load(*limit, {100, 300}, {500, 300});
    m_form->show();
    QCOMPARE(OuterSizeAfterResize(*m_form, {150, 100}), QSize(150, 300));
    QCOMPARE(OuterSizeAfterResize(*m_form, {450, 600}), QSize(450, 300));
}

void TestFormSizeLimit::runTimeMaximumBelowMinimumIsTakenAsGiven() {
    auto* limit = new TFormSizeLimit(m_form.get());
    Load(*limit, {300, 100}, {600, 400});
    // At run time there is no check: a maximum width of 200 below the minimum of 300 is stored and
    // put into force as it is.
    QCOMPARE(ComponentErrorOf([limit] { limit->SetMaxWidth(200); }), QString());
    QCOMPARE(limit->MaxWidth(), 200);
    QCOMPARE(limit->LimitsInForce().maxWidth, 200);
    QCOMPARE(limit->LimitsInForce().minWidth, 300);
}

void TestFormSizeLimit::constraintsTheFormSetForItselfStillNarrowTheLimits() {
    m_form->setMinimumSize(120, 260);
    m_form->setMaximumSize(350, 900);
    auto* limit = new TFormSizeLimit(m_form.get());
    Load(*limit, {200, 150}, {400, 300});
    // The form's own constraints still apply, so the larger minimum and the smaller maximum win on
    // each side: width 200 over 120 and height 260 over 150, then width 350 under 400 and height
    // 300 under 900.
    QCOMPARE(m_form->minimumSize(), QSize(200, 260));
    QCOMPARE(m_form->maximumSize(), QSize(350, 300));
}

void TestFormSizeLimit::destructionGivesTheFormItsOwnConstraintsBack() {
    m_form->setMinimumSize(50, 40);
    m_form->setMaximumSize(900, 800);
    auto* limit = new TFormSizeLimit(m_form.get());
    Load(*limit, {200, 150}, {400, 300});
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    const QSize frame = m_form->frameGeometry().size() - m_form->size();
    // The widget holds the inner minimum; adding the frame gives the 200 by 150 outer minimum.
    QCOMPARE(m_form->minimumSize() + frame, QSize(200, 150));
    delete limit;
    // Deleting the limit restores the 50 by 40 and 900 by 800 the form had set for itself.
    QCOMPARE(m_form->minimumSize(), QSize(50, 40));
    QCOMPARE(m_form->maximumSize(), QSize(900, 800));
    m_form->hide();
    m_form->show();
    m_form->move(m_form->pos() + QPoint(5, 5)); // events that applied the limits now reach the form alone
    // 60 by 60 is below the old 200 by 150 minimum and is allowed, so no limit remains.
    QCOMPARE(OuterSizeAfterResize(*m_form, {60, 60}), QSize(60, 60));
}

void TestFormSizeLimit::ownerMustBeAForm() {
    QObject plainOwner;
    auto* child = new QWidget(m_form.get());
    // In both modes a plain QObject, a child widget and a null owner are all refused with the same
    // message, and a refused limit leaves no child behind.
    for (bool designing : {false, true}) {
        QCOMPARE(ComponentErrorOf([&] { TFormSizeLimit limit(&plainOwner, designing); }),
                 QString("A Form MUST be the owner"));
        QCOMPARE(ComponentErrorOf([&] { TFormSizeLimit limit(child, designing); }),
                 QString("A Form MUST be the owner"));
        QCOMPARE(ComponentErrorOf([&] { TFormSizeLimit limit(nullptr, designing); }),
                 QString("A Form MUST be the owner"));
    }
    QVERIFY(plainOwner.children().isEmpty());
    QVERIFY(child->children().isEmpty());
}

void TestFormSizeLimit::designerRefusesASecondLimitAndAFixedSizeForm() {
    // The first designer limit is accepted; the second on the same form throws, and only one child
    // remains.
    new TFormSizeLimit(m_form.get(), true);
    QCOMPARE(ComponentErrorOf([&] { new TFormSizeLimit(m_form.get(), true); }),
             QString("Already a FormSizeLimit component on selected Form"));
    QCOMPARE(m_form->findChildren<TFormSizeLimit*>().size(), 1);

    QWidget fixedForm;
    // A fixed size means the minimum equals the maximum, and a designer limit refuses such a form.
    fixedForm.setFixedSize(300, 200);
    QCOMPARE(ComponentErrorOf([&] { new TFormSizeLimit(&fixedForm, true); }),
             QString("Form does not have BorderStyle of bsSizeable"));
    QVERIFY(fixedForm.children().isEmpty());

    QWidget runningForm; // the running program makes no such checks
    new TFormSizeLimit(&runningForm);
    // Without the designer flag, a second limit on the same form raises nothing.
    QCOMPARE(ComponentErrorOf([&] { new TFormSizeLimit(&runningForm); }), QString());
}

void TestFormSizeLimit::designerPlacementTakesFloorsAndFormSize() {
    TFormSizeLimit limit(m_form.get(), true);
    QVERIFY(limit.Designing());
    // The floors are positive, and a new designer limit starts its minimum at the floors and its
    // maximum at the form's 300 by 200.
    QVERIFY(limit.MinWidthFloor() > 0 && limit.MinHeightFloor() > 0);
    QCOMPARE(limit.MinWidth(), limit.MinWidthFloor());
    QCOMPARE(limit.MinHeight(), limit.MinHeightFloor());
    QCOMPARE(limit.MaxWidth(), 300);
    QCOMPARE(limit.MaxHeight(), 200);
}

void TestFormSizeLimit::designerValidatesEverySize_data() {
    QTest::addColumn<QString>("property");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("message"); // empty: accepted
    // The rows around the 150 by 100 minimum and the 300 by 200 maximum: a maximum may equal the
    // minimum but not fall below it, a minimum may equal the maximum but not exceed it, and 1 lies
    // below either floor.
    QTest::newRow("max height below min")
        << "MaxHeight" << 99 << "The Maximum Height must not be\rless than the Minimum height";
    QTest::newRow("max height equal to min") << "MaxHeight" << 100 << "";
    QTest::newRow("max width below min") << "MaxWidth" << 149
                                         << "The Maximum Width must not be\rless than the Minimum width";
    QTest::newRow("max width equal to min") << "MaxWidth" << 150 << "";
    QTest::newRow("min height below floor")
        << "MinHeight" << 1 << "The Minimum Height must not\rbe less than the caption height";
    QTest::newRow("min height above max")
        << "MinHeight" << 201 << "The Minimum Height must not be\rgreater than the Maximum height";
    QTest::newRow("min height equal to max") << "MinHeight" << 200 << "";
    QTest::newRow("min width below floor")
        << "MinWidth" << 1 << "The Minimum Width must not be less\rthan the caption controls width";
    QTest::newRow("min width above max") << "MinWidth" << 301
                                         << "The Minimum width must not be\rgreater than the Maximum width";
    QTest::newRow("min width equal to max") << "MinWidth" << 300 << "";
}

void TestFormSizeLimit::designerValidatesEverySize() {
    QFETCH(QString, property);
    QFETCH(int, value);
    QFETCH(QString, message);
    TFormSizeLimit limit(m_form.get(), true); // max 300 x 200 from the form
    // The minimum is set before the rows run, so the maximum rows have a value to fall below.
    limit.SetMinWidth(150);
    limit.SetMinHeight(100);
    const SizeProperty size = PropertyNamed(property);
    const std::uint16_t before = (limit.*size.get)();
    const auto newValue = static_cast<std::uint16_t>(value);
    try {
        (limit.*size.set)(newValue);
        QVERIFY2(message.isEmpty(), "the value was accepted");
        QCOMPARE((limit.*size.get)(), newValue);
    } catch (const TMinSizeError& error) {
        QCOMPARE(QString::fromStdString(error.what()), message);
        // A refused value leaves the size as it was.
        QCOMPARE((limit.*size.get)(), before);
    }

    // Stored settings being read are taken without checks.
    QWidget readingForm;
    readingForm.resize(300, 200);
    TFormSizeLimit reading(&readingForm, true);
    // BeginReading with no Loaded afterwards: even 1, which is below the floors, is taken.
    reading.BeginReading();
    (reading.*size.set)(1);
    QCOMPARE((reading.*size.get)(), 1);
}

void TestFormSizeLimit::designerTracksTheFormsNewSize() {
    auto* limit = new TFormSizeLimit(m_form.get(), true);
    limit->SetActive(true);
    limit->SetAutoTrack(true);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    // The tracked maximum is the outer size, so resizing the inner size to 420 by 260 gives that
    // plus the frame.
    const QSize frame = m_form->frameGeometry().size() - m_form->size();
    m_form->resize(420, 260);
    QCOMPARE(QSize(limit->MaxWidth(), limit->MaxHeight()), QSize(420, 260) + frame);
    QVERIFY(limit->Active());
    m_form->resize(130, 60); // the designer applies no limit
    QCOMPARE(m_form->size(), QSize(130, 60));
    QCOMPARE(QSize(limit->MaxWidth(), limit->MaxHeight()), QSize(130, 60) + frame);

    // With AutoTrack off, the maximum stays at the last size that was tracked.
    limit->SetAutoTrack(false);
    m_form->resize(500, 400);
    QCOMPARE(QSize(limit->MaxWidth(), limit->MaxHeight()), QSize(130, 60) + frame);
}

void TestFormSizeLimit::trackDesignSizeLowersALargerMinimum() {
    TFormSizeLimit limit(m_form.get(), true);
    limit.SetMinWidth(250);
    limit.SetMinHeight(180);
    limit.SetActive(true);
    // The maximum becomes 200 by 190. The minimum width of 250 would exceed the new maximum width,
    // so it is lowered to 200, while the minimum height of 180 still fits under 190 and is kept.
    limit.TrackDesignSize(200, 190);
    QCOMPARE(limit.MinWidth(), 200);
    QCOMPARE(limit.MinHeight(), 180);
    QCOMPARE(limit.MaxWidth(), 200);
    QCOMPARE(limit.MaxHeight(), 190);
    QVERIFY(limit.Active());
}

QTEST_MAIN(TestFormSizeLimit)
#include "tst_formsizelimit.moc"
