#pragma once

#include <QObject>
#include <QRect>
#include <QSize>
#include <vector>

class QWidget;

// Which edges of its parent a control keeps its designed distance to.
enum Anchor : unsigned {
    AnchorLeft = 1,
    AnchorTop = 2,
    AnchorRight = 4,
    AnchorBottom = 8,
};

// Places the controls of a form drawn for a fixed client size. Each control keeps the distance
// to the edges it is anchored to: anchored left and right it grows with the parent's width,
// anchored right only it moves with the right edge; likewise top and bottom. A control anchored
// to neither edge of a direction keeps its centre in proportion. Controls anchored only left
// and top are placed once and never touched again, so their own sizing (labels that fit their
// text) stays theirs.
class Anchors final : public QObject {
public:
    Anchors(QWidget* parent, QSize designSize);
    Anchors(const Anchors&) = delete;
    Anchors& operator=(const Anchors&) = delete;

    void Place(QWidget* control, QRect designed, unsigned anchors = AnchorLeft | AnchorTop);
    // The rectangle for a control designed at `designed` when the parent is `size`.
    static QRect Arrange(QRect designed, unsigned anchors, QSize designSize, QSize size);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entry {
        QWidget* Control;
        QRect Designed;
        unsigned Flags;
    };
    void Apply(const Entry& entry) const;

    QWidget* Parent;
    QSize DesignSize;
    std::vector<Entry> Entries;
};
