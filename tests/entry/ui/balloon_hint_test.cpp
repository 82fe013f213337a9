#include "entry/ui/balloon_hint.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainterPath>
#include <QTest>
#include <gtest/gtest.h>

using namespace qov;

TEST(BalloonHint, ShapedYellowBoxWithPointer)
{
    QWidget window;
    window.resize(600, 400);
    BalloonHint balloon(&window);
    const QStringList lines{
        QStringLiteral("**ATENÇÃO**"), QStringLiteral("Enquanto o sufixo da sede"),
        QStringLiteral("estiver inválido, o sistema"), QStringLiteral("estará bloqueado !!!")};
    balloon.setLines(lines);
    EXPECT_EQ(balloon.lines(), lines);
    const QFontMetrics fm(balloon.font());
    EXPECT_GE(balloon.width(), fm.horizontalAdvance(lines[2]));
    EXPECT_EQ(balloon.height() - balloon.textBox().height(), BalloonHint::kPointerHeight);
    EXPECT_GE(balloon.textBox().height(), 4 * fm.lineSpacing());

    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_FALSE(balloon.isVisible());
    balloon.showAt(QPoint(200, 300));
    EXPECT_TRUE(balloon.isVisible());
    EXPECT_EQ(balloon.geometry().bottom() + 1, 300);

    // The mask keeps the box and the pointer at the lower left, not the corners around them.
    const QRegion mask = balloon.mask();
    const int h = balloon.height();
    const int w = balloon.width();
    EXPECT_TRUE(mask.contains(QPoint(w / 2, balloon.textBox().height() / 2)));
    EXPECT_TRUE(mask.contains(QPoint(12, h - 4)));     // near the pointer's tip
    EXPECT_FALSE(mask.contains(QPoint(w - 3, h - 4))); // below the box on the right
    EXPECT_FALSE(mask.contains(QPoint(1, 1)));         // the rounded top-left corner
    EXPECT_FALSE(mask.contains(QPoint(w - 2, 1)));     // the rounded top-right corner

    const QImage image = balloon.grab().toImage();
    EXPECT_EQ(QColor(image.pixel(w / 2, balloon.textBox().height() - 4)), QColor(Qt::yellow));

    balloon.hide();
    EXPECT_FALSE(balloon.isVisible());
}

TEST(BalloonHint, PointerSidesPutTheTipWhereAsked)
{
    QWidget parent;
    parent.resize(800, 600);
    parent.show();
    const QStringList lines{" **ATENÇÃO**", " Preencher somente se for o caso."};
    const QRect target(300, 300, 120, 22);
    const QRect bounds = parent.rect();
    const struct {
        BalloonHint::PointerSide side;
        QPoint tip; // where the tip lands, in the parent
    } cases[] = {
        {BalloonHint::PointerSide::Below, QPoint(40, 200)},
        {BalloonHint::PointerSide::Right, QPoint(target.left() - 2, target.center().y())},
        {BalloonHint::PointerSide::Left, QPoint(target.right() + 3, target.center().y())},
    };
    for (const auto &c : cases) {
        BalloonHint b(&parent);
        b.setPointerSide(c.side);
        b.setLines(lines);
        const QRect box = b.textBox();
        if (c.side == BalloonHint::PointerSide::Below) {
            // As it always was: the pointer under the box, the tip given to showAt.
            EXPECT_EQ(b.height(), box.height() + BalloonHint::kPointerHeight);
            EXPECT_EQ(b.width(), box.width());
            b.showAt(c.tip);
        } else {
            EXPECT_EQ(b.width(), box.width() + BalloonHint::kPointerHeight);
            EXPECT_EQ(b.height(), box.height());
            b.showBeside(target, bounds);
            EXPECT_FALSE(b.geometry().intersects(target));
            EXPECT_TRUE(bounds.contains(b.geometry()));
        }
        EXPECT_EQ(b.pos() + b.tip(), c.tip) << int(c.side);
        // A point of the pointer a few pixels from its tip belongs to the shape.
        const QPoint inward = c.side == BalloonHint::PointerSide::Below  ? QPoint(4, -6)
                              : c.side == BalloonHint::PointerSide::Left ? QPoint(6, 0)
                                                                         : QPoint(-6, 0);
        EXPECT_TRUE(b.mask().contains(b.tip() + inward)) << int(c.side);
    }
}
