/*
 * Pins down the box's float behaviour: the empty state, growing by points, merging, derived size
 * and centre, copying, comparison and the ray test. An empty box has its minimum at +inf and its
 * maximum at -inf, and the growing, merging and validity tests all build on that encoding. Tables
 * of hand-worked cases cover signed zeros, infinities, NaN and inverted corners. Two randomised
 * tests then check the ray code, once against a double-precision slab test that skips near-ties,
 * and once against a single-precision axis walk whose results must match bit for bit.
 */
#include "ravelin/CHmiAxisAlignedBoundingBox.h"

#include "GeometryTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

using namespace geometry_test;

namespace
{

// The two corners of an empty box. A finite coordinate is below +inf and above -inf, so the first
// point added replaces both corners without a special case.
const glm::vec3 kPlusInf(kInf, kInf, kInf);
const glm::vec3 kMinusInf(-kInf, -kInf, -kInf);

CHmiAxisAlignedBoundingBox unitBox()
{
    return CHmiAxisAlignedBoundingBox(glm::vec3(0.0f, 0.0f, 0.0f), glm::vec3(1.0f, 1.0f, 1.0f));
}

// Goes through the setters because the two-point constructor sorts its corners and drops NaN.
// Tests that need an inverted box or a NaN corner have to build it this way.
CHmiAxisAlignedBoundingBox boxOf(const glm::vec3& minimum, const glm::vec3& maximum)
{
    CHmiAxisAlignedBoundingBox box;
    box.setMinimum(minimum);
    box.setMaximum(maximum);
    return box;
}

} // namespace

// --- empty state --------------------------------------------------------------

TEST(CHmiAxisAlignedBoundingBox, DefaultBoxIsTheEmptyState)
{
    const CHmiAxisAlignedBoundingBox box;
    EXPECT_TRUE(sameVec3(box.getMinimum(), kPlusInf));
    EXPECT_TRUE(sameVec3(box.getMaximum(), kMinusInf));
    EXPECT_FALSE(box.isValid());
    // Size is maximum minus minimum, here -inf - (+inf) = -inf. The centre adds half of that to
    // the minimum, +inf + (-inf), which is NaN on each axis.
    EXPECT_TRUE(sameVec3(box.getSize(), kMinusInf));
    const glm::vec3 centre = box.getCenter();
    EXPECT_TRUE(std::isnan(centre.x));
    EXPECT_TRUE(std::isnan(centre.y));
    EXPECT_TRUE(std::isnan(centre.z));
}

TEST(CHmiAxisAlignedBoundingBox, ResetReturnsAnyBoxToTheEmptyState)
{
    // Adding points could not repair this box, since a stored NaN loses every comparison. Reset
    // therefore has to overwrite the corners outright.
    CHmiAxisAlignedBoundingBox box =
        boxOf(glm::vec3(kNaN, 5.0f, -0.0f), glm::vec3(-3.0f, kNaN, 2.0f));
    box.reset();
    EXPECT_TRUE(box == CHmiAxisAlignedBoundingBox());
    EXPECT_TRUE(sameVec3(box.getMinimum(), kPlusInf));
    EXPECT_TRUE(sameVec3(box.getMaximum(), kMinusInf));
}

// --- accumulating points ------------------------------------------------------

TEST(CHmiAxisAlignedBoundingBox, FirstPointBecomesBothCorners)
{
    const glm::vec3 point(2.5f, -1.0f, 7.0f);
    CHmiAxisAlignedBoundingBox box;
    // Both corners must be tested against the point independently. If a new minimum skipped the
    // test for the maximum, the first point would leave the maximum at -inf and the box invalid.
    box.addPoint(point);
    EXPECT_TRUE(box.isValid());
    EXPECT_TRUE(sameVec3(box.getMinimum(), point));
    EXPECT_TRUE(sameVec3(box.getMaximum(), point));
    EXPECT_TRUE(sameVec3(box.getSize(), glm::vec3(0.0f, 0.0f, 0.0f)));
    EXPECT_TRUE(sameVec3(box.getCenter(), point));
}

TEST(CHmiAxisAlignedBoundingBox, TwoPointConstructorOrdersTheCorners)
{
    const glm::vec3 a(3.0f, 0.0f, 5.0f);
    const glm::vec3 b(1.0f, 2.0f, 4.0f);
    // Sorting happens per axis, so the resulting corners may be neither input: x comes from b for
    // the minimum, while y comes from a. Swapping the arguments must give the same box.
    for (const CHmiAxisAlignedBoundingBox& box :
         {CHmiAxisAlignedBoundingBox(a, b), CHmiAxisAlignedBoundingBox(b, a)})
    {
        EXPECT_TRUE(sameVec3(box.getMinimum(), glm::vec3(1.0f, 0.0f, 4.0f)));
        EXPECT_TRUE(sameVec3(box.getMaximum(), glm::vec3(3.0f, 2.0f, 5.0f)));
    }
}

TEST(CHmiAxisAlignedBoundingBox, TiesLeaveTheCornerAsItIs)
{
    // -0 compares equal to +0, so the strict tests keep the +0 already stored.
    CHmiAxisAlignedBoundingBox box(glm::vec3(0.0f, 0.0f, 0.0f), glm::vec3(0.0f, 0.0f, 0.0f));
    // If the tests were <= and >=, this point would replace both corners by -0, which == cannot
    // tell from +0.
    box.addPoint(glm::vec3(-0.0f, -0.0f, -0.0f));
    EXPECT_TRUE(sameVec3(box.getMinimum(), glm::vec3(0.0f, 0.0f, 0.0f)));
    EXPECT_TRUE(sameVec3(box.getMaximum(), glm::vec3(0.0f, 0.0f, 0.0f)));
}

TEST(CHmiAxisAlignedBoundingBox, NaNPointComponentChangesNothingOnItsAxis)
{
    // With NaN as x in both points, the x axis keeps its empty values +inf and -inf. Its size is
    // then -inf, so the whole box counts as invalid although y and z are well formed.
    const CHmiAxisAlignedBoundingBox spanned(glm::vec3(kNaN, 0.0f, 0.0f),
                                             glm::vec3(kNaN, 1.0f, 1.0f));
    EXPECT_TRUE(sameVec3(spanned.getMinimum(), glm::vec3(kInf, 0.0f, 0.0f)));
    EXPECT_TRUE(sameVec3(spanned.getMaximum(), glm::vec3(-kInf, 1.0f, 1.0f)));
    EXPECT_FALSE(spanned.isValid());

    CHmiAxisAlignedBoundingBox box = unitBox();
    // The axes are handled separately: y and z grow to 7 while the NaN leaves x at 0 to 1.
    box.addPoint(glm::vec3(kNaN, 7.0f, 7.0f));
    EXPECT_TRUE(sameVec3(box.getMinimum(), glm::vec3(0.0f, 0.0f, 0.0f)));
    EXPECT_TRUE(sameVec3(box.getMaximum(), glm::vec3(1.0f, 7.0f, 7.0f)));
}

TEST(CHmiAxisAlignedBoundingBox, NaNStoredInACornerStaysForGood)
{
    // The points lie far out on both sides, so an ordinary corner would have to move. A comparison
    // with the stored NaN is false either way, so minimum x and maximum y stay NaN while the other
    // four components grow.
    CHmiAxisAlignedBoundingBox box =
        boxOf(glm::vec3(kNaN, 0.0f, 0.0f), glm::vec3(1.0f, kNaN, 1.0f));
    box.addPoint(glm::vec3(-100.0f, 100.0f, 2.0f));
    box += glm::vec3(100.0f, -100.0f, -2.0f);
    EXPECT_TRUE(sameVec3(box.getMinimum(), glm::vec3(kNaN, -100.0f, -2.0f)));
    EXPECT_TRUE(sameVec3(box.getMaximum(), glm::vec3(100.0f, kNaN, 2.0f)));
}

TEST(CHmiAxisAlignedBoundingBox, PointOperatorActsAsAddPoint)
{
    CHmiAxisAlignedBoundingBox viaOperator;
    CHmiAxisAlignedBoundingBox viaAddPoint;
    // The NaN in the second point removes that point from z alone, so z spans just 3 and -6,
    // giving -6 to 3. The same point still supplies the smallest x, -4.
    const glm::vec3 points[] = {{1.0f, -2.0f, 3.0f}, {-4.0f, 5.0f, kNaN}, {0.5f, 9.0f, -6.0f}};
    for (const glm::vec3& point : points)
    {
        CHmiAxisAlignedBoundingBox& returned = (viaOperator += point);
        EXPECT_EQ(&returned, &viaOperator);
        viaAddPoint.addPoint(point);
    }
    EXPECT_TRUE(sameVec3(viaOperator.getMinimum(), viaAddPoint.getMinimum()));
    EXPECT_TRUE(sameVec3(viaOperator.getMaximum(), viaAddPoint.getMaximum()));
    EXPECT_TRUE(sameVec3(viaOperator.getMinimum(), glm::vec3(-4.0f, -2.0f, -6.0f)));
    EXPECT_TRUE(sameVec3(viaOperator.getMaximum(), glm::vec3(1.0f, 9.0f, 3.0f)));
}

// --- merging boxes -------------------------------------------------------------

TEST(CHmiAxisAlignedBoundingBox, MergingValidBoxesGivesTheSmallestBoxHoldingBoth)
{
    // The two boxes overlap without either holding the other. The minimum takes x = -1 from the
    // argument and keeps its own y and z; the maximum takes y = 3 and keeps x and z.
    CHmiAxisAlignedBoundingBox box = unitBox();
    CHmiAxisAlignedBoundingBox& returned =
        (box +=
         CHmiAxisAlignedBoundingBox(glm::vec3(-1.0f, 0.5f, 0.25f), glm::vec3(0.5f, 3.0f, 0.75f)));
    EXPECT_EQ(&returned, &box);
    EXPECT_TRUE(sameVec3(box.getMinimum(), glm::vec3(-1.0f, 0.0f, 0.0f)));
    EXPECT_TRUE(sameVec3(box.getMaximum(), glm::vec3(1.0f, 3.0f, 1.0f)));

    // An empty box on the left must still take in content. The test for a box without points
    // concerns the argument, not the target.
    CHmiAxisAlignedBoundingBox empty;
    empty += unitBox();
    EXPECT_TRUE(empty == unitBox());
}

TEST(CHmiAxisAlignedBoundingBox, MergingABoxIntoItselfLeavesItUnchanged)
{
    CHmiAxisAlignedBoundingBox box(glm::vec3(-2.0f, 3.0f, 0.0f), glm::vec3(4.0f, 5.0f, 0.0f));
    // The argument is the object being changed, so the merge must give the right result even when
    // its source corners are read after the first write.
    box += box;
    EXPECT_TRUE(sameVec3(box.getMinimum(), glm::vec3(-2.0f, 3.0f, 0.0f)));
    EXPECT_TRUE(sameVec3(box.getMaximum(), glm::vec3(4.0f, 5.0f, 0.0f)));
}

// An inverted box holds no point, so merging it must not widen anything. Added
// as points, the empty box's corners would make the box of all space (or both
// corners +inf when merged into itself).
TEST(CHmiAxisAlignedBoundingBox, MergingABoxThatHoldsNoPointChangesNothing)
{
    struct Case
    {
        const char* what;
        CHmiAxisAlignedBoundingBox target;
        CHmiAxisAlignedBoundingBox other;
    };
    // clang-format off
    const Case cases[] = {
        {"empty into unit box", unitBox(), CHmiAxisAlignedBoundingBox()},
        {"empty into empty", CHmiAxisAlignedBoundingBox(), CHmiAxisAlignedBoundingBox()},
        {"inverted on x only into unit box", unitBox(),
            boxOf(glm::vec3(5.0f, -9.0f, -9.0f), glm::vec3(-5.0f, 9.0f, 9.0f))},
        {"inverted on z only into empty", CHmiAxisAlignedBoundingBox(),
            boxOf(glm::vec3(0.0f, 0.0f, 2.0f), glm::vec3(1.0f, 1.0f, 1.0f))},
    };
    // clang-format on
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Works on a copy, because the unchanged c.target is what the result is compared with
        // below.
        CHmiAxisAlignedBoundingBox box = c.target;
        box += c.other;
        EXPECT_TRUE(sameVec3(box.getMinimum(), c.target.getMinimum()));
        EXPECT_TRUE(sameVec3(box.getMaximum(), c.target.getMaximum()));
    }

    CHmiAxisAlignedBoundingBox empty;
    // Shows how the +inf corners would arise: adding the minimum (+inf) raises the maximum to
    // +inf, and the maximum, read afterwards through the same object, is then +inf as well.
    // Rejecting the inverted argument first avoids this.
    empty += empty;
    EXPECT_TRUE(empty == CHmiAxisAlignedBoundingBox());

    // Accumulating children, some of them without content.
    CHmiAxisAlignedBoundingBox total;
    // The empty boxes come before and between the real ones, so they meet both an empty and a
    // filled target. The total must equal the union of the two real boxes.
    total += CHmiAxisAlignedBoundingBox();
    total += CHmiAxisAlignedBoundingBox(glm::vec3(1.0f, 1.0f, 1.0f), glm::vec3(2.0f, 2.0f, 2.0f));
    total += CHmiAxisAlignedBoundingBox();
    total += CHmiAxisAlignedBoundingBox(glm::vec3(-1.0f, 0.0f, 0.0f), glm::vec3(0.0f, 3.0f, 0.5f));
    EXPECT_TRUE(total == CHmiAxisAlignedBoundingBox(glm::vec3(-1.0f, 0.0f, 0.0f),
                                                    glm::vec3(2.0f, 3.0f, 2.0f)));
}

TEST(CHmiAxisAlignedBoundingBox, MergingABoxWithNaNCornersAddsItsCornersAsPoints)
{
    // NaN never counts as inverted: the corners are added, the NaN ignored.
    CHmiAxisAlignedBoundingBox box = unitBox();
    // The inversion test is minimum > maximum, which is false for NaN > 2 and for -1 > NaN. The
    // corners then act as points (NaN, -1, 0.5) and (2, NaN, 0.5), which move minimum y to -1 and
    // maximum x to 2.
    box += boxOf(glm::vec3(kNaN, -1.0f, 0.5f), glm::vec3(2.0f, kNaN, 0.5f));
    EXPECT_TRUE(sameVec3(box.getMinimum(), glm::vec3(0.0f, -1.0f, 0.0f)));
    EXPECT_TRUE(sameVec3(box.getMaximum(), glm::vec3(2.0f, 1.0f, 1.0f)));
}

// --- size, centre, validity ----------------------------------------------------

TEST(CHmiAxisAlignedBoundingBox, SizeCentreAndValidity)
{
    // Valid means that each size component is >= 0. That admits flat boxes and infinite sizes, and
    // refuses NaN because NaN >= 0 is false. The centre is derived from the size, so an infinite
    // size carries into it: -inf + 0.5 * inf is NaN in the row for all space.
    struct Case
    {
        const char* what;
        glm::vec3 minimum;
        glm::vec3 maximum;
        glm::vec3 size;
        glm::vec3 centre;
        bool valid;
    };
    // clang-format off
    const Case cases[] = {
        {"ordinary", {-1.0f, 0.0f, 2.0f}, {3.0f, 1.0f, 8.0f}, {4.0f, 1.0f, 6.0f}, {1.0f, 0.5f, 5.0f}, true},
        {"flat", {0.0f, 0.0f, 1.0f}, {2.0f, 2.0f, 1.0f}, {2.0f, 2.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, true},
        {"inverted on y", {0.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 1.0f}, {1.0f, -1.0f, 1.0f}, {0.5f, 0.5f, 0.5f}, false},
        // -0 minus +0 is -0, which still compares >= 0.
        {"signed zero size", {0.0f, 0.0f, 0.0f}, {-0.0f, 0.0f, 0.0f}, {-0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, true},
        {"NaN corner", {kNaN, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, {kNaN, 1.0f, 1.0f}, {kNaN, 0.5f, 0.5f}, false},
        // The size overflows, and the centre is taken from it.
        {"centre overflow", {-kMaxFloat, 0.0f, 0.0f}, {kMaxFloat, 0.0f, 0.0f}, {kInf, 0.0f, 0.0f},
            {kInf, 0.0f, 0.0f}, true},
        {"all space", kMinusInf, kPlusInf, kPlusInf, {kNaN, kNaN, kNaN}, true},
        // minimum + 0.5 * size, which is not the mean of the corners here.
        {"centre from the size", {-0x1.cc4e02p+2f, 0.0f, 0.0f}, {0x1.190ab4p+3f, 0.0f, 0.0f},
            {0x1.ff31b4p+3f, 0.0f, 0.0f}, {0x1.971d9p-1f, 0.0f, 0.0f}, true},
    };
    // clang-format on
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The corners must be stored as listed. The two-point constructor would sort the inverted
        // row and replace the NaN in the NaN row.
        const CHmiAxisAlignedBoundingBox box = boxOf(c.minimum, c.maximum);
        EXPECT_TRUE(sameVec3(box.getSize(), c.size));
        EXPECT_TRUE(sameVec3(box.getCenter(), c.centre));
        EXPECT_EQ(box.isValid(), c.valid);
    }
}

// --- corners, copies, comparison -------------------------------------------------

TEST(CHmiAxisAlignedBoundingBox, SettersStoreExactlyWhatTheyAreGiven)
{
    CHmiAxisAlignedBoundingBox box;
    // The references are taken before the setters run. They must keep naming the stored corners,
    // so the later checks read the new values through them.
    const glm::vec3& minimum = box.getMinimum();
    const glm::vec3& maximum = box.getMaximum();
    box.setMinimum(glm::vec3(9.0f, -0.0f, kNaN));
    box.setMaximum(glm::vec3(-9.0f, kInf, 0.0f));
    // The references show the stored corners, changes included.
    EXPECT_EQ(&minimum, &box.getMinimum());
    EXPECT_EQ(&maximum, &box.getMaximum());
    EXPECT_TRUE(sameVec3(minimum, glm::vec3(9.0f, -0.0f, kNaN)));
    EXPECT_TRUE(sameVec3(maximum, glm::vec3(-9.0f, kInf, 0.0f)));
}

TEST(CHmiAxisAlignedBoundingBox, CopyAndAssignmentKeepEveryBit)
{
    // A NaN with its own payload bits. Comparing floats with == fails for NaN and hides the sign
    // of zero, so the checks below compare bit patterns.
    const float payloadNaN = std::nanf("0x123");
    const CHmiAxisAlignedBoundingBox original =
        boxOf(glm::vec3(payloadNaN, -0.0f, 5.0f), glm::vec3(-kInf, 2.0f, -5.0f));

    CHmiAxisAlignedBoundingBox copy(original);
    CHmiAxisAlignedBoundingBox assigned = unitBox();
    CHmiAxisAlignedBoundingBox& returned = (assigned = original);
    EXPECT_EQ(&returned, &assigned);
    for (const CHmiAxisAlignedBoundingBox* box : {&copy, &assigned})
    {
        for (glm::vec3::length_type axis = 0; axis < 3; ++axis)
        {
            EXPECT_EQ(bitsOf(box->getMinimum()[axis]), bitsOf(original.getMinimum()[axis]));
            EXPECT_EQ(bitsOf(box->getMaximum()[axis]), bitsOf(original.getMaximum()[axis]));
        }
    }

    CHmiAxisAlignedBoundingBox self = original;
    CHmiAxisAlignedBoundingBox& alias = self;
    // Assigns the object to itself through a second name. The corners must survive, payload
    // included.
    self = alias;
    EXPECT_EQ(bitsOf(self.getMinimum().x), bitsOf(payloadNaN));
    EXPECT_TRUE(sameVec3(self.getMaximum(), original.getMaximum()));
}

TEST(CHmiAxisAlignedBoundingBox, EqualityIsExactOnAllSixComponents)
{
    const CHmiAxisAlignedBoundingBox base(glm::vec3(1.0f, 2.0f, 3.0f), glm::vec3(4.0f, 5.0f, 6.0f));
    EXPECT_FALSE(base == unitBox());
    EXPECT_TRUE(base != unitBox());
    EXPECT_TRUE(base == CHmiAxisAlignedBoundingBox(base));
    EXPECT_FALSE(base != CHmiAxisAlignedBoundingBox(base));

    // One component one step larger, each in turn.
    for (int component = 0; component < 6; ++component)
    {
        SCOPED_TRACE(component);
        glm::vec3 minimum = base.getMinimum();
        glm::vec3 maximum = base.getMaximum();
        // Components 0 to 2 select the minimum and 3 to 5 the maximum, so 4 means maximum y. The
        // reference makes the next line change the local corner itself.
        float& changed = component < 3 ? minimum[component] : maximum[component - 3];
        // The neighbouring float is the smallest change there is, so a comparison with any
        // tolerance would still call the boxes equal and fail here.
        changed = std::nextafter(changed, kInf);
        const CHmiAxisAlignedBoundingBox other = boxOf(minimum, maximum);
        EXPECT_FALSE(base == other);
        EXPECT_TRUE(base != other);
    }

    const CHmiAxisAlignedBoundingBox zeros(glm::vec3(0.0f, 0.0f, 0.0f),
                                           glm::vec3(0.0f, 0.0f, 0.0f));
    // Equality goes by float value and not by bits: -0 and +0 differ in their sign bit yet compare
    // equal.
    const CHmiAxisAlignedBoundingBox negativeZeros =
        boxOf(glm::vec3(-0.0f, -0.0f, -0.0f), glm::vec3(-0.0f, -0.0f, -0.0f));
    EXPECT_TRUE(zeros == negativeZeros);
    EXPECT_FALSE(zeros != negativeZeros);

    const CHmiAxisAlignedBoundingBox withNaN =
        boxOf(glm::vec3(1.0f, 2.0f, 3.0f), glm::vec3(4.0f, 5.0f, kNaN));
    // The same object stands on both sides, so a shortcut that returns true for equal addresses
    // would break this. Empty boxes do compare equal, since an infinity equals itself.
    EXPECT_FALSE(withNaN == withNaN);
    EXPECT_TRUE(withNaN != withNaN);
    EXPECT_FALSE(CHmiAxisAlignedBoundingBox() != CHmiAxisAlignedBoundingBox());
}

// --- ray test ----------------------------------------------------------------------

class CHmiAxisAlignedBoundingBoxRay : public ::testing::Test
{
protected:
    // What a miss must leave in the caller's variable.
    static constexpr float kUntouched = 12345.0f;

    struct Case
    {
        const char* what;
        glm::vec3 origin;
        glm::vec3 direction;
        bool hit;
        float distance; // checked only on a hit
    };

    // Makes two calls per case, with and without a distance pointer. The variable starts at
    // kUntouched so that a write on a miss shows up.
    static void expectCase(const CHmiAxisAlignedBoundingBox& box, const Case& c)
    {
        SCOPED_TRACE(c.what);
        float distance = kUntouched;
        EXPECT_EQ(box.intersectsWithRay(c.origin, c.direction, &distance), c.hit);
        EXPECT_TRUE(sameFloat(distance, c.hit ? c.distance : kUntouched))
            << std::hexfloat << distance;
        // Without a pointer the answer is the same and nothing is written.
        EXPECT_EQ(box.intersectsWithRay(c.origin, c.direction, nullptr), c.hit);
    }

    const CHmiAxisAlignedBoundingBox m_unit = unitBox();
};

// The distance is the latest slab entry in units of the direction's length, and a hit needs exit
// >= 0 and entry <= exit. From (0.5, 0.5, 0.5) along x the slab runs from -0.5 to 0.5, so the
// entry is -0.5. For the edge case x gives 1 to 2 and y gives 0 to 1, so entry and exit are both
// 1, still a hit. For the slabs that do not overlap, x gives 1 to 2 but y gives 4 to 8.
TEST_F(CHmiAxisAlignedBoundingBoxRay, UnitBox)
{
    // clang-format off
    const Case cases[] = {
        {"origin inside, entry behind", {0.5f, 0.5f, 0.5f}, {1.0f, 0.0f, 0.0f}, true, -0.5f},
        {"box behind the origin", {2.0f, 0.5f, 0.5f}, {1.0f, 0.0f, 0.0f}, false, 0.0f},
        {"direction not normalised", {-1.0f, 0.5f, 0.5f}, {2.0f, 0.0f, 0.0f}, true, 0.5f},
        {"exit at t = 0", {1.0f, 0.5f, 0.5f}, {1.0f, 0.0f, 0.0f}, true, -1.0f},
        {"touching an edge: entry equals exit", {-1.0f, 0.0f, 0.5f}, {1.0f, 1.0f, 0.0f}, true, 1.0f},
        {"parallel to the y faces, outside them", {-1.0f, 1.5f, 0.5f}, {1.0f, 0.0f, 0.0f}, false, 0.0f},
        {"on a face, parallel to it", {0.5f, 1.0f, 0.5f}, {1.0f, 0.0f, 0.0f}, true, -0.5f},
        {"zero direction, origin inside", {0.5f, 0.5f, 0.5f}, {0.0f, 0.0f, 0.0f}, true, -kInf},
        {"zero direction, origin outside", {2.0f, 0.5f, 0.5f}, {0.0f, 0.0f, 0.0f}, false, 0.0f},
        {"negative zero counts as zero", {0.5f, 0.5f, 0.5f}, {-0.0f, -0.0f, -0.0f}, true, -kInf},
        {"tiny component is divided by", {0.5f, 0.5f, -1.0f}, {0.0f, 0.0f, 1e-30f}, true, 1.0f / 1e-30f},
        {"far tinier component is divided by", {0.5f, 0.5f, -1.0f}, {0.0f, 0.0f, 1e-35f}, true, 1.0f / 1e-35f},
        {"subnormal component: entry at infinity", {0.5f, 0.5f, -1.0f}, {0.0f, 0.0f, 1e-40f}, true, kInf},
        {"entering from the far side", {2.0f, 0.5f, 0.5f}, {-1.0f, 0.0f, 0.0f}, true, 1.0f},
        {"x parallel, entry found on y", {0.5f, -1.0f, 0.5f}, {0.0f, 1.0f, 0.0f}, true, 1.0f},
        {"x parallel, box behind on y", {0.5f, 2.0f, 0.5f}, {0.0f, 1.0f, 0.0f}, false, 0.0f},
        {"x parallel, exit at t = 0 on y", {0.5f, 1.0f, 0.5f}, {0.0f, 1.0f, 0.0f}, true, -1.0f},
        {"slabs do not overlap", {-1.0f, -1.0f, 0.5f}, {1.0f, 0.25f, 0.0f}, false, 0.0f},
        {"entry on z, later than on x and y", {-1.0f, -1.0f, -3.0f}, {2.0f, 2.0f, 4.0f}, true, 0.75f},
        {"behind on z only", {0.5f, 0.5f, 2.0f}, {0.0f, 0.0f, 1.0f}, false, 0.0f},
        {"infinite component", {-1.0f, 0.5f, 0.5f}, {kInf, 0.0f, 0.0f}, true, 0.0f},
        // A NaN never causes a rejection, even from outside the box.
        {"NaN direction", {5.0f, 0.5f, 0.5f}, {kNaN, 0.0f, 0.0f}, true, kNaN},
    };
    // clang-format on
    for (const Case& c : cases)
    {
        expectCase(m_unit, c);
    }
}

// A box without thickness has entry equal to exit on that axis, so the rejection must be entry >
// exit and not >=.
TEST_F(CHmiAxisAlignedBoundingBoxRay, FlatAndPointBoxesCanBeHit)
{
    const CHmiAxisAlignedBoundingBox flat(glm::vec3(0.0f, 0.0f, 0.0f), glm::vec3(1.0f, 1.0f, 0.0f));
    expectCase(flat, {"through a flat box", {0.5f, 0.5f, -1.0f}, {0.0f, 0.0f, 1.0f}, true, 1.0f});
    const CHmiAxisAlignedBoundingBox point(glm::vec3(1.0f, 2.0f, 3.0f),
                                           glm::vec3(1.0f, 2.0f, 3.0f));
    expectCase(point, {"through a point box", {0.0f, 0.0f, 0.0f}, {1.0f, 2.0f, 3.0f}, true, 1.0f});
    // x and y are met at t = 1, but z already at 3 / 3.5, about 0.857. The entry 1 is later than
    // that exit, so the ray misses.
    expectCase(point, {"beside a point box", {0.0f, 0.0f, 0.0f}, {1.0f, 2.0f, 3.5f}, false, 0.0f});
}

// The diagonal ray is why inversion needs its own test. On an axis running from 1 down to 0 it
// gets the times 2 and 1, and sorting them gives the same slab as the upright box, which would be
// a hit.
TEST_F(CHmiAxisAlignedBoundingBoxRay, BoxesThatHoldNoPointAreNeverMet)
{
    // clang-format off
    const CHmiAxisAlignedBoundingBox boxes[] = {
        CHmiAxisAlignedBoundingBox(),
        boxOf(glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(1.0f, 0.0f, 1.0f)),
        boxOf(glm::vec3(0.0f, 0.0f, 1.0f), glm::vec3(1.0f, 1.0f, 0.0f)),
    };
    // clang-format on
    // clang-format off
    const Case rays[] = {
        {"along x through the middle", {-1.0f, 0.5f, 0.5f}, {1.0f, 0.0f, 0.0f}, false, 0.0f},
        {"zero direction at the centre", {0.5f, 0.5f, 0.5f}, {0.0f, 0.0f, 0.0f}, false, 0.0f},
        {"diagonal", {-1.0f, -1.0f, -1.0f}, {1.0f, 1.0f, 1.0f}, false, 0.0f},
    };
    // clang-format on
    for (const CHmiAxisAlignedBoundingBox& box : boxes)
    {
        for (const Case& ray : rays)
        {
            expectCase(box, ray);
        }
    }
}

// --- differential: against an independent double-precision slab test ------------

namespace
{

// When clear is false, the hit flag rests on a near-tie and the caller must not compare it. The
// entry keeps its starting -HUGE_VAL if the direction is zero on all three axes.
struct SReferenceRay
{
    bool clear; // the decision is far from any tie
    bool hit;
    double entry;
};

// The tolerance is relative to the scale passed in and far coarser than float rounding, so cases
// that single precision could decide differently count as ties.
bool nearlyEqual(double a, double b, double scale)
{
    return std::fabs(a - b) <= 1e-4 * scale;
}

// Has no test for inversion and sorts the two times on an axis, so it relies on a box with ordered
// corners.
SReferenceRay referenceRay(const CHmiAxisAlignedBoundingBox& box, const glm::vec3& origin,
                           const glm::vec3& direction)
{
    SReferenceRay result{true, true, -HUGE_VAL};
    double exit = HUGE_VAL;
    std::vector<double> boundaries;
    for (glm::vec3::length_type axis = 0; axis < 3; ++axis)
    {
        const double o = origin[axis];
        const double d = direction[axis];
        const double lo = box.getMinimum()[axis];
        const double hi = box.getMaximum()[axis];
        if (d == 0.0)
        {
            // At least 1, so that a very thin box still has a usable margin around its faces.
            const double extent = std::max(hi - lo, 1.0);
            if (nearlyEqual(o, lo, extent) || nearlyEqual(o, hi, extent))
            {
                result.clear = false;
            }
            if (o < lo || o > hi)
            {
                // Carries on instead of returning, so a near-tie on a later axis can still clear
                // the flag.
                result.hit = false;
            }
            continue;
        }
        const double a = (lo - o) / d;
        const double b = (hi - o) / d;
        boundaries.push_back(a);
        boundaries.push_back(b);
        // The ray is inside the box once it has entered the last slab and until it leaves the
        // first, hence the largest entry and the smallest exit.
        result.entry = std::max(result.entry, std::min(a, b));
        exit = std::min(exit, std::max(a, b));
    }
    // With a zero direction there are no boundaries, the range stays infinite, and neither test
    // fires. The parallel checks alone then decide.
    if (exit < 0.0 || result.entry > exit)
    {
        result.hit = false;
    }

    // Uses the largest time as the yardstick for closeness to zero. With boundaries 0.05 and 1000
    // the margin is 0.1, so 0.05 counts as a tie with the ray's start.
    double scale = 1.0;
    for (double t : boundaries)
    {
        scale = std::max(scale, std::fabs(t));
    }
    for (std::size_t i = 0; i < boundaries.size(); ++i)
    {
        if (nearlyEqual(boundaries[i], 0.0, scale))
        {
            result.clear = false;
        }
        // Compares every pair, whichever axes they belong to. Times 2 and 2.0001 differ by less
        // than 1e-4 of the larger and make the case unclear.
        for (std::size_t j = i + 1; j < boundaries.size(); ++j)
        {
            if (nearlyEqual(boundaries[i], boundaries[j],
                            std::max(std::fabs(boundaries[i]), std::fabs(boundaries[j]))))
            {
                result.clear = false;
            }
        }
    }
    return result;
}

} // namespace

TEST(CHmiAxisAlignedBoundingBoxDifferential, RandomRaysAgreeWithDoublePrecision)
{
    CRandomFloats random(0x5eed4u);
    int clearHits = 0;
    int clearMisses = 0;
    int parallelHits = 0;
    for (int i = 0; i < 100000; ++i)
    {
        // The two-point constructor sorts the corners, which referenceRay depends on.
        const CHmiAxisAlignedBoundingBox box(random.uniformVec3(-10.0f, 10.0f),
                                             random.uniformVec3(-10.0f, 10.0f));
        const glm::vec3 origin = random.uniformVec3(-20.0f, 20.0f);
        glm::vec3 direction = random.uniformVec3(-1.0f, 1.0f);
        if (random.chance(128))
        {
            // Aim at a point around the box, so that hits are as common as
            // misses and many rays pass close by.
            const glm::vec3 size = box.getSize();
            glm::vec3 target;
            for (glm::vec3::length_type axis = 0; axis < 3; ++axis)
            {
                // The factor reaches a fifth of the size beyond either face: with minimum 2 and
                // size 5 the target lies between 1 and 8.
                target[axis] = box.getMinimum()[axis] + size[axis] * random.uniform(-0.2f, 1.2f);
            }
            // Leaves the direction unnormalised. The target is reached at t = 1 / scale, so
            // between 0.5 and 10.
            const float scale = random.uniform(0.1f, 2.0f);
            direction = glm::vec3((target.x - origin.x) * scale, (target.y - origin.y) * scale,
                                  (target.z - origin.z) * scale);
        }
        // Zeroing comes after the aiming, so aimed rays can become parallel to faces too. Random
        // draws alone would hardly give an exact zero.
        for (glm::vec3::length_type axis = 0; axis < 3; ++axis)
        {
            if (random.chance(32))
            {
                direction[axis] = 0.0f;
            }
        }

        const SReferenceRay expected = referenceRay(box, origin, direction);
        if (!expected.clear)
        {
            continue;
        }
        // Starts as NaN so that a hit which fails to write the distance cannot pass either check
        // below.
        float distance = kNaN;
        const bool hit = box.intersectsWithRay(origin, direction, &distance);
        ASSERT_EQ(hit, expected.hit) << "case " << i;
        if (!hit)
        {
            ++clearMisses;
            continue;
        }
        ++clearHits;
        if (direction.x == 0.0f || direction.y == 0.0f || direction.z == 0.0f)
        {
            ++parallelHits;
        }
        // Happens when all three direction components are zero. It is checked apart because the
        // difference of two infinities is NaN, which no tolerance accepts.
        if (std::isinf(expected.entry))
        {
            EXPECT_TRUE(sameFloat(distance, -kInf)) << "case " << i;
        }
        else
        {
            // The margin is relative for large entries and absolute below 1: an entry of 10 may be
            // off by 1e-5, one of 0.2 by 1e-6.
            EXPECT_NEAR(distance, expected.entry, 1e-6 * std::max(1.0, std::fabs(expected.entry)))
                << "case " << i;
        }
    }
    // The comparison is only worth something if both answers occur often.
    EXPECT_GT(clearHits, 10000);
    EXPECT_GT(clearMisses, 10000);
    EXPECT_GT(parallelHits, 1000);
}

namespace
{

// The ray test as the axis-by-axis walk with an early return at each
// rejection, in single precision: the form the box's branch-free test must
// match bit for bit.
bool axisWalkRay(const glm::vec3& minimum, const glm::vec3& maximum, const glm::vec3& origin,
                 const glm::vec3& direction, float* distance)
{
    float tNear = -kInf;
    float tFar = kInf;
    // Rejects inverted boxes before the times are sorted. A NaN corner makes its comparison false
    // and goes on to the walk.
    if (minimum.x > maximum.x || minimum.y > maximum.y || minimum.z > maximum.z)
    {
        return false;
    }
    for (glm::vec3::length_type axis = 0; axis < 3; ++axis)
    {
        const float o = origin[axis];
        const float d = direction[axis];
        const float lo = minimum[axis];
        const float hi = maximum[axis];
        // Matches -0 as well, while the tiniest subnormal is still divided by. Dividing by zero on
        // a face would give 0 / 0, a NaN.
        if (d == 0.0f)
        {
            if (o < lo || o > hi)
            {
                return false;
            }
            continue;
        }
        const float t1 = (lo - o) / d;
        const float t2 = (hi - o) / d;
        // The operand order decides what NaN does: if t2 is NaN both results are t1, and if t1 is
        // NaN both are NaN. Equal times also yield t1 twice, which settles the sign of a zero.
        const float tMax = (t1 < t2) ? t2 : t1;
        const float tMin = (t2 < t1) ? t2 : t1;
        // The x times are taken over directly instead of being merged with the infinite start
        // values. A NaN from x thus reaches tNear, whereas the merge further down would have kept
        // -inf.
        if (axis == 0)
        {
            if (tMax < 0.0f)
            {
                return false;
            }
            tFar = tMax;
            tNear = tMin;
            continue;
        }
        // A NaN from y or z loses the comparison and the old bound stays. A NaN already stored
        // from x also survives, since no comparison can displace it.
        const float newFar = (tMax < tFar) ? tMax : tFar;
        const float newNear = (tNear < tMin) ? tMin : tNear;
        // Both tests are false for NaN, so it does not reject. Testing after each axis agrees with
        // one test at the end, because tFar can only fall and tNear can only rise.
        if (newFar < 0.0f || newNear > newFar)
        {
            return false;
        }
        tFar = newFar;
        tNear = newNear;
    }
    if (distance != nullptr)
    {
        *distance = tNear;
    }
    return true;
}

} // namespace

// Boxes, origins and directions drawn from ordinary values and from the
// awkward ones (signed zeros, infinities, NaN, the largest and the smallest
// floats), with corners set directly so that inverted and NaN boxes occur.
TEST(CHmiAxisAlignedBoundingBoxDifferential, RandomRaysMatchTheAxisWalkBitForBit)
{
    const float special[] = {0.0f,       -0.0f,  kInf,    -kInf, kNaN,  kMaxFloat,
                             -kMaxFloat, 1e-38f, -1e-45f, 1.0f,  -1.0f, 0.5f};
    CRandomFloats random(0xb17e5u);
    auto component = [&](float lo, float hi) {
        if (random.chance(40))
        {
            const std::size_t pick = static_cast<std::size_t>(random.uniform(0.0f, 12.0f));
            // Clamps the index to the last of the 12 entries, in case the draw rounds up to 12.
            return special[std::min<std::size_t>(pick, 11)];
        }
        return random.uniform(lo, hi);
    };
    auto vec = [&](float lo, float hi) {
        // Named locals fix the order of the draws as x, y, z. C++ leaves the evaluation order of
        // function arguments open, so drawing inside the call could differ between compilers.
        const float x = component(lo, hi);
        const float y = component(lo, hi);
        const float z = component(lo, hi);
        return glm::vec3(x, y, z);
    };
    int hits = 0;
    int misses = 0;
    for (int i = 0; i < 200000; ++i)
    {
        CHmiAxisAlignedBoundingBox box;
        if (random.chance(200))
        {
            // Gives sorted corners, where a NaN coordinate is skipped and can leave an infinite or
            // one-sided axis. The other branch stores raw corners and so produces inverted and NaN
            // boxes.
            box = CHmiAxisAlignedBoundingBox(vec(-4.0f, 4.0f), vec(-4.0f, 4.0f));
        }
        else
        {
            box.setMinimum(vec(-4.0f, 4.0f));
            box.setMaximum(vec(-4.0f, 4.0f));
        }
        const glm::vec3 origin = vec(-8.0f, 8.0f);
        const glm::vec3 direction = vec(-1.0f, 1.0f);

        // Both variables start with the same value, so the bit comparison also proves that a miss
        // wrote nothing.
        float expected = 12345.0f;
        float actual = 12345.0f;
        const bool expectedHit =
            axisWalkRay(box.getMinimum(), box.getMaximum(), origin, direction, &expected);
        ASSERT_EQ(box.intersectsWithRay(origin, direction, &actual), expectedHit) << "case " << i;
        ASSERT_EQ(bitsOf(actual), bitsOf(expected))
            << "case " << i << std::hexfloat << ": " << actual << " against " << expected;
        ASSERT_EQ(box.intersectsWithRay(origin, direction, nullptr), expectedHit) << "case " << i;
        // The conditional yields the counter itself and not a copy, so the increment reaches the
        // chosen one.
        ++(expectedHit ? hits : misses);
    }
    // Guards against a generator that yields nearly all hits or nearly all misses, which would
    // leave one outcome barely tested.
    EXPECT_GT(hits, 5000);
    EXPECT_GT(misses, 5000);
}
