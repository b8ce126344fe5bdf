// The geometry under arbitrary sequences of box and plane operations on
// values chosen for their edges: +-0, +-infinity, NaN, the smallest and
// largest denormals, FLT_MIN, FLT_MAX, FLT_EPSILON, small integers and
// fractions, and any bit pattern.
//
// What is checked, against references computed here in double precision:
// - the box's corners after every operation, to the bit: accumulation keeps
//   the strict comparisons of its documented rule (a tie or a NaN changes
//   nothing), merging a box that holds no point changes nothing, reset,
//   setters, assignment and the two-point constructor;
// - size, centre, validity, == and !=, to the bit: one IEEE operation at a
//   time in double, rounded to float, gives the float operation's result;
// - GetDotProduct to the bit, summed in the documented order, and ==;
// - the ray test and the line intersection against the same steps carried
//   out in double precision, wherever the answer cannot depend on rounding:
//   no finite intermediate near the float range's ends, and no decision
//   near a tie. There, the hit must agree, the entry distance and the
//   intersection point must lie within a bound of float rounding, and a
//   miss must leave the result unwritten. Special values take part: they
//   propagate alike in both precisions.
#include "ravelin/CHmiAxisAlignedBoundingBox.h"
#include "ravelin/CHmiPlane.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace
{

const float s_inf = std::numeric_limits<float>::infinity();
const float s_nan = std::numeric_limits<float>::quiet_NaN();
std::size_t s_step = 0;

[[noreturn]] void fail(const std::string& what)
{
    std::fprintf(stderr, "fuzz_geometry: %s (step %zu)\n", what.c_str(), s_step);
    std::abort();
}

std::string text(float value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%a", static_cast<double>(value));
    return buffer;
}

std::string text(const glm::vec3& v)
{
    return "(" + text(v.x) + ", " + text(v.y) + ", " + text(v.z) + ")";
}

// Same value and sign of zero; any NaN matches any NaN.
bool same(float a, float b)
{
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b);
    return a == b && std::signbit(a) == std::signbit(b);
}

bool same(const glm::vec3& a, const glm::vec3& b)
{
    return same(a.x, b.x) && same(a.y, b.y) && same(a.z, b.z);
}

// One float operation, carried out in double and rounded once: exact, since
// a double holds more than twice a float's digits.
float rounded(double value)
{
    return static_cast<float>(value);
}

struct SInput
{
    const std::uint8_t* data;
    std::size_t size;
    std::size_t pos = 0;

    bool more() const { return pos < size; }
    std::uint8_t byte() { return pos < size ? data[pos++] : 0; }

    float value()
    {
        const std::uint8_t pick = byte();
        const float sign = (pick & 0x80) != 0 ? -1.0f : 1.0f;
        switch (pick & 0x0F)
        {
        case 0:
            return sign * 0.0f;
        case 1:
            return sign * s_inf;
        case 2:
            return s_nan;
        case 3:
            return sign * std::numeric_limits<float>::denorm_min();
        case 4:
            return sign * (FLT_MIN - std::numeric_limits<float>::denorm_min()); // largest denormal
        case 5:
            return sign * FLT_MIN;
        case 6:
            return sign * FLT_MAX;
        case 7:
            return sign * FLT_EPSILON;
        case 8:
        case 9:
        case 10:
            return static_cast<float>(static_cast<std::int8_t>(byte()));
        case 11:
            return static_cast<float>(static_cast<std::int8_t>(byte())) / 16.0f;
        default:
        {
            std::uint32_t bits = 0;
            for (int i = 0; i < 4; ++i)
                bits |= static_cast<std::uint32_t>(byte()) << (8 * i);
            float result;
            std::memcpy(&result, &bits, sizeof result);
            return result;
        }
        }
    }

    glm::vec3 vec3()
    {
        const float x = value();
        const float y = value();
        const float z = value();
        return glm::vec3(x, y, z);
    }
};

// --- boxes ----------------------------------------------------------------

struct SBoxModel
{
    float minimum[3] = {s_inf, s_inf, s_inf};
    float maximum[3] = {-s_inf, -s_inf, -s_inf};

    void addPoint(const glm::vec3& p)
    {
        for (int axis = 0; axis < 3; ++axis)
        {
            // A NaN compares false either way; a tie keeps the corner.
            if (static_cast<double>(p[axis]) < static_cast<double>(minimum[axis]))
                minimum[axis] = p[axis];
            if (static_cast<double>(maximum[axis]) < static_cast<double>(p[axis]))
                maximum[axis] = p[axis];
        }
    }

    bool holdsNoPoint() const
    {
        for (int axis = 0; axis < 3; ++axis)
        {
            if (static_cast<double>(minimum[axis]) > static_cast<double>(maximum[axis]))
                return true;
        }
        return false;
    }

    glm::vec3 minimumVec() const { return glm::vec3(minimum[0], minimum[1], minimum[2]); }
    glm::vec3 maximumVec() const { return glm::vec3(maximum[0], maximum[1], maximum[2]); }
};

void checkBox(const char* name, const CHmiAxisAlignedBoundingBox& box, const SBoxModel& model)
{
    if (!same(box.getMinimum(), model.minimumVec()) || !same(box.getMaximum(), model.maximumVec()))
        fail(std::string("box ") + name + " is " + text(box.getMinimum()) + " - " +
             text(box.getMaximum()) + ", model " + text(model.minimumVec()) + " - " +
             text(model.maximumVec()));
}

void checkQueries(const CHmiAxisAlignedBoundingBox& box, const SBoxModel& model,
                  const CHmiAxisAlignedBoundingBox& other, const SBoxModel& otherModel)
{
    glm::vec3 size;
    glm::vec3 centre;
    bool valid = true;
    for (int axis = 0; axis < 3; ++axis)
    {
        size[axis] = rounded(static_cast<double>(model.maximum[axis]) - model.minimum[axis]);
        const float half = rounded(0.5 * static_cast<double>(size[axis]));
        centre[axis] = rounded(static_cast<double>(model.minimum[axis]) + half);
        valid = valid && static_cast<double>(size[axis]) >= 0.0;
    }
    if (!same(box.getSize(), size))
        fail("getSize is " + text(box.getSize()) + ", reference " + text(size));
    if (!same(box.getCenter(), centre))
        fail("getCenter is " + text(box.getCenter()) + ", reference " + text(centre));
    if (box.isValid() != valid)
        fail(valid ? "a box of non-negative size is not valid" : "a box is valid without size");

    bool equal = true;
    for (int axis = 0; axis < 3; ++axis)
    {
        equal = equal && static_cast<double>(model.minimum[axis]) == otherModel.minimum[axis] &&
                static_cast<double>(model.maximum[axis]) == otherModel.maximum[axis];
    }
    if ((box == other) != equal || (box != other) == equal)
        fail(std::string("== and != do not answer ") + (equal ? "equal" : "different"));
}

// --- the ray test -----------------------------------------------------------

// The documented slab test in double precision, with a note of whether
// float rounding could change its answer.
struct SRayReference
{
    bool clear = true;
    bool hit = true;
    double entry = -HUGE_VAL;
};

// A value computed in double that float arithmetic gives within its rounding:
// special values that the inputs carried in, zero, or a magnitude well inside
// the normal float range.
bool faithful(double value)
{
    if (std::isnan(value) || std::isinf(value) || value == 0.0)
        return true;
    const double magnitude = std::fabs(value);
    return magnitude >= 1e-30 && magnitude <= 1e30;
}

// Two faithful values whose order float rounding cannot swap.
bool apart(double a, double b)
{
    if (std::isnan(a) || std::isnan(b) || std::isinf(a) || std::isinf(b))
        return true;
    if (a == 0.0 || b == 0.0)
        return true; // a zero is exact, and a faithful non-zero keeps its sign
    return std::fabs(a - b) > 1e-5 * std::max(std::fabs(a), std::fabs(b));
}

SRayReference referenceRay(const SBoxModel& box, const glm::vec3& origin,
                           const glm::vec3& direction)
{
    SRayReference ref;
    double near = -HUGE_VAL;
    double far = HUGE_VAL;
    double values[6];
    int valueCount = 0;
    if (box.holdsNoPoint())
    {
        ref.hit = false;
        return ref;
    }
    for (int axis = 0; axis < 3; ++axis)
    {
        const double o = origin[axis];
        const double d = direction[axis];
        const double lo = box.minimum[axis];
        const double hi = box.maximum[axis];
        if (d == 0.0)
        {
            // Comparisons of the inputs themselves: exact in any precision.
            if (o < lo || o > hi)
            {
                ref.hit = false;
                return ref;
            }
            continue;
        }
        const double toLo = lo - o;
        const double toHi = hi - o;
        const double t1 = toLo / d;
        const double t2 = toHi / d;
        // The differences must fit a float unless the inputs were infinite.
        if (!(std::isinf(toLo) || std::fabs(toLo) <= 1e37) ||
            !(std::isinf(toHi) || std::fabs(toHi) <= 1e37) || !faithful(t1) || !faithful(t2))
            ref.clear = false;
        values[valueCount++] = t1;
        values[valueCount++] = t2;
        const double tMax = t1 < t2 ? t2 : t1;
        const double tMin = t2 < t1 ? t2 : t1;
        if (axis == 0)
        {
            if (tMax < 0.0)
            {
                ref.hit = false;
                break;
            }
            far = tMax;
            near = tMin;
        }
        else
        {
            const double newFar = tMax < far ? tMax : far;
            const double newNear = near < tMin ? tMin : near;
            if (newFar < 0.0 || newNear > newFar)
            {
                ref.hit = false;
                break;
            }
            far = newFar;
            near = newNear;
        }
    }
    for (int i = 0; i < valueCount; ++i)
    {
        for (int j = i + 1; j < valueCount; ++j)
            ref.clear = ref.clear && apart(values[i], values[j]);
    }
    ref.entry = near;
    return ref;
}

void checkRay(const CHmiAxisAlignedBoundingBox& box, const SBoxModel& model,
              const glm::vec3& origin, const glm::vec3& direction, bool withDistance)
{
    const float untouched = 1234.5f;
    float distance = untouched;
    const bool hit = box.intersectsWithRay(origin, direction, withDistance ? &distance : nullptr);
    if (!hit && !same(distance, untouched))
        fail("a missing ray wrote the distance");
    const std::string ray = " for the ray " + text(origin) + " + t " + text(direction);

    if (model.holdsNoPoint())
    {
        if (hit)
            fail("a box that holds no point met a ray" + ray);
        return;
    }
    if (direction.x == 0.0f && direction.y == 0.0f && direction.z == 0.0f)
    {
        // Every axis parallel: a hit exactly when the origin is in the box,
        // with the entry -infinity.
        bool inside = true;
        for (int axis = 0; axis < 3; ++axis)
            inside = inside &&
                     !(origin[axis] < model.minimum[axis] || origin[axis] > model.maximum[axis]);
        if (hit != inside)
            fail(std::string(inside ? "an origin in the box missed" : "an origin outside met") +
                 " with a zero direction" + ray);
        if (hit && withDistance && !same(distance, -s_inf))
            fail("a zero direction did not give the entry -inf" + ray);
        return;
    }
    const SRayReference ref = referenceRay(model, origin, direction);
    if (!ref.clear)
        return;
    if (hit != ref.hit)
        fail(std::string(ref.hit ? "missed" : "met") + ray + " against the double reference");
    if (!hit || !withDistance)
        return;
    if (std::isnan(ref.entry) || std::isinf(ref.entry) || ref.entry == 0.0)
    {
        if (!(std::isnan(ref.entry) ? std::isnan(distance)
                                    : static_cast<double>(distance) == ref.entry))
            fail("the entry is " + text(distance) + ray);
        return;
    }
    if (std::fabs(distance - ref.entry) > 1e-6 * std::fabs(ref.entry))
        fail("the entry is " + text(distance) + ", reference " + std::to_string(ref.entry) + ray);
}

// --- planes -----------------------------------------------------------------

void checkDotProduct(const CHmiPlane& plane, const glm::vec4& v)
{
    const glm::vec3& n = plane.getNormal();
    // n.x * v.x + n.y * v.y + n.z * v.z + d * v.w, left to right.
    float sum = rounded(static_cast<double>(n.x) * v.x);
    sum = rounded(static_cast<double>(sum) + rounded(static_cast<double>(n.y) * v.y));
    sum = rounded(static_cast<double>(sum) + rounded(static_cast<double>(n.z) * v.z));
    sum =
        rounded(static_cast<double>(sum) + rounded(static_cast<double>(plane.getDistance()) * v.w));
    if (!same(plane.GetDotProduct(v), sum))
        fail("GetDotProduct is " + text(plane.GetDotProduct(v)) + ", reference " + text(sum));
}

void checkPlaneEquality(const CHmiPlane& a, const CHmiPlane& b)
{
    const bool equal = static_cast<double>(a.getDistance()) == b.getDistance() &&
                       static_cast<double>(a.getNormal().x) == b.getNormal().x &&
                       static_cast<double>(a.getNormal().y) == b.getNormal().y &&
                       static_cast<double>(a.getNormal().z) == b.getNormal().z;
    if ((a == b) != equal)
        fail(std::string("plane == does not answer ") + (equal ? "equal" : "different"));
}

void checkLine(const CHmiPlane& plane, const glm::vec3& first, const glm::vec3& second,
               float tolerance)
{
    const glm::vec3 untouched(1234.5f, -1234.5f, 99.0f);
    glm::vec3 result = untouched;
    const bool hit = plane.IsIntersectingLine(result, first, second, tolerance);
    const std::string line = " for the line " + text(first) + " " + text(second) + ", plane " +
                             text(plane.getNormal()) + " " + text(plane.getDistance()) +
                             ", tolerance " + text(tolerance);
    if (!hit && !same(result, untouched))
        fail("a line that missed wrote the point" + line);

    const double n[3] = {plane.getNormal().x, plane.getNormal().y, plane.getNormal().z};
    const double lengthSquared = n[0] * n[0] + n[1] * n[1] + n[2] * n[2];
    if (n[0] == 0.0 && n[1] == 0.0 && n[2] == 0.0)
    {
        if (hit)
            fail("a plane with the zero normal met a line" + line);
        return;
    }
    // The float square must neither underflow nor overflow.
    if (!(std::isnan(lengthSquared) || (lengthSquared >= 1e-30 && lengthSquared <= 1e30)))
        return;
    const double length = std::sqrt(lengthSquared);
    double u[3];
    double dir[3];
    double den = 0.0;
    double denMagnitude = 0.0;
    double num = plane.getDistance();
    double numMagnitude = std::fabs(num);
    bool clear = true;
    for (int axis = 0; axis < 3; ++axis)
    {
        u[axis] = n[axis] / length;
        dir[axis] = static_cast<double>(second[axis]) - first[axis];
        clear = clear && faithful(u[axis]) && faithful(u[axis] * dir[axis]) &&
                faithful(u[axis] * first[axis]) &&
                (std::isinf(dir[axis]) || std::isnan(dir[axis]) || std::fabs(dir[axis]) <= 1e37);
        den += u[axis] * dir[axis];
        denMagnitude += std::fabs(u[axis] * dir[axis]);
        num += u[axis] * first[axis];
        numMagnitude += std::fabs(u[axis] * first[axis]);
    }
    if (!clear || !faithful(den) || !faithful(num) || !faithful(denMagnitude) ||
        !faithful(numMagnitude))
        return;

    // The two parallel tests, with the tolerance as given (NaN, negative and
    // infinite included). Float rounding moves den by a few units of the
    // float precision of its terms.
    const double slack = 64.0 * FLT_EPSILON * denMagnitude;
    const double tol = tolerance;
    if (!std::isnan(den) && !std::isinf(den))
    {
        if (!std::isnan(tol) && !std::isinf(tol) && std::fabs(std::fabs(den) - tol) <= slack)
            return; // near the tolerance
        if (den != 0.0 && std::fabs(den) <= slack)
            return; // near zero
        if (den == 0.0 && denMagnitude != 0.0)
            return; // zero only by cancellation
    }
    const bool parallel = (den < tol && den > -tol) || den == 0.0;
    if (hit == parallel)
        fail(std::string(hit ? "met" : "missed") + line + " against the double reference");
    if (!hit)
        return;

    const double t = num / den;
    if (std::isnan(t) || std::isinf(t) || !faithful(t))
        return; // the point is not finite; only the answer is compared
    // Rounding of the numerator and the denominator, carried into t and the
    // point; a den within a few of its own rounding errors of zero is left out.
    const double numError = 64.0 * FLT_EPSILON * numMagnitude;
    const double denError = 64.0 * FLT_EPSILON * denMagnitude;
    if (std::fabs(den) <= 2.0 * denError)
        return;
    const double tError = (numError + std::fabs(t) * denError) / (std::fabs(den) - denError) +
                          4.0 * FLT_EPSILON * std::fabs(t);
    for (int axis = 0; axis < 3; ++axis)
    {
        const double expected = first[axis] - t * dir[axis];
        if (!faithful(expected) || !faithful(t * dir[axis]))
            return;
        const double bound =
            std::fabs(dir[axis]) * tError +
            8.0 * FLT_EPSILON * (std::fabs(first[axis]) + std::fabs(t * dir[axis])) +
            std::numeric_limits<float>::denorm_min();
        // Where the envelope reaches past the largest float, the rounding
        // may carry the point to infinity: a cancelling numerator over a
        // small denominator gives a t whose float error, times a long
        // direction, exceeds the float range.
        if (std::fabs(expected) + bound > static_cast<double>(FLT_MAX))
            continue;
        if (!(std::fabs(result[axis] - expected) <= bound))
            fail("the point is " + text(result) + ", reference axis " + std::to_string(axis) + " " +
                 std::to_string(expected) + line);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return 0;
}

// Input: steps of one operation byte and its operands, each value one
// choice byte and its bytes (see SInput::value).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    SInput in{data, size};
    CHmiAxisAlignedBoundingBox boxes[2];
    SBoxModel models[2];
    s_step = 0;
    while (in.more())
    {
        const std::uint8_t op = in.byte();
        const int k = (op >> 7) & 1;
        CHmiAxisAlignedBoundingBox& box = boxes[k];
        SBoxModel& model = models[k];
        CHmiAxisAlignedBoundingBox& other = boxes[1 - k];
        SBoxModel& otherModel = models[1 - k];
        switch (op & 0x0F)
        {
        case 0:
        case 1:
        {
            const glm::vec3 point = in.vec3();
            if (op & 0x10)
                box += point;
            else
                box.addPoint(point);
            model.addPoint(point);
            break;
        }
        case 2:
        {
            // Merge the other box, or the box itself.
            const bool self = (op & 0x10) != 0;
            const SBoxModel source = self ? model : otherModel;
            box += self ? box : other;
            if (!source.holdsNoPoint())
            {
                model.addPoint(source.minimumVec());
                // Read after the minimum was added: the same box when merged
                // with itself.
                model.addPoint(self ? model.maximumVec() : source.maximumVec());
            }
            break;
        }
        case 3:
            box.reset();
            model = SBoxModel();
            break;
        case 4:
        {
            const glm::vec3 corner = in.vec3();
            for (int axis = 0; axis < 3; ++axis)
            {
                if (op & 0x10)
                    model.maximum[axis] = corner[axis];
                else
                    model.minimum[axis] = corner[axis];
            }
            if (op & 0x10)
                box.setMaximum(corner);
            else
                box.setMinimum(corner);
            break;
        }
        case 5:
        {
            const glm::vec3 first = in.vec3();
            const glm::vec3 second = in.vec3();
            box = CHmiAxisAlignedBoundingBox(first, second);
            model = SBoxModel();
            model.addPoint(first);
            model.addPoint(second);
            break;
        }
        case 6:
            box = (op & 0x10) ? box : other;
            model = (op & 0x10) ? model : otherModel;
            break;
        case 7:
        case 8:
        case 9:
        {
            const glm::vec3 origin = in.vec3();
            const glm::vec3 direction = in.vec3();
            checkRay(box, model, origin, direction, (op & 0x10) == 0);
            break;
        }
        case 10:
        case 11:
        {
            // A ray aimed at a point of the box or near it, so that hits are
            // common and rays pass close by its edges.
            const glm::vec3 origin = in.vec3();
            glm::vec3 direction;
            for (int axis = 0; axis < 3; ++axis)
            {
                const float lo = model.minimum[axis];
                const float hi = model.maximum[axis];
                const float share = static_cast<float>(in.byte()) / 128.0f - 0.5f;
                direction[axis] = lo + (hi - lo) * share - origin[axis];
            }
            checkRay(box, model, origin, direction, (op & 0x10) == 0);
            break;
        }
        case 12:
            checkQueries(box, model, other, otherModel);
            break;
        default:
        {
            const glm::vec3 normal = in.vec3();
            const float distance = in.value();
            const CHmiPlane plane(normal, distance);
            const glm::vec3 first = in.vec3();
            const glm::vec3 second = in.vec3();
            const float w = in.value();
            checkDotProduct(plane, glm::vec4(first, w));
            checkPlaneEquality(plane, CHmiPlane(second, w));
            checkPlaneEquality(plane, plane);
            if (op & 0x10)
                checkLine(plane, first, second, in.value());
            else
                checkLine(plane, first, second, FLT_EPSILON);
            CHmiPlane copy;
            copy = plane;
            if (!(same(copy.getNormal(), normal) && same(copy.getDistance(), distance)))
                fail("an assigned plane differs from its source");
            glm::vec3 p1;
            glm::vec3 p2;
            const bool h1 = plane.IsIntersectingLine(p1, first, second);
            const bool h2 = copy.IsIntersectingLine(p2, first, second, FLT_EPSILON);
            if (h1 != h2 || (h1 && !same(p1, p2)))
                fail("the default tolerance is not FLT_EPSILON, or a copy answers otherwise");
            break;
        }
        }
        checkBox("0", boxes[0], models[0]);
        checkBox("1", boxes[1], models[1]);
        ++s_step;
    }
    checkQueries(boxes[0], models[0], boxes[1], models[1]);
    checkQueries(boxes[1], models[1], boxes[0], models[0]);
    return 0;
}
