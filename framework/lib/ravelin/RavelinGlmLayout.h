// The glm layout the library is built with, checked by every public header
// that uses glm types. The library passes glm vectors and matrices, and the
// boxes, lines and planes made of them, by reference and by value; code
// compiled with another layout would read them at the wrong offsets and
// sizes. glm's configuration macros change that layout: with
// GLM_FORCE_DEFAULT_ALIGNED_GENTYPES (or its old name GLM_FORCE_ALIGNED) and
// SIMD enabled (GLM_FORCE_INTRINSICS, or an architecture flag such as
// -mavx), glm::vec3 is padded to 16 bytes and 16-aligned, and a
// CHmiAxisAlignedBoundingBox grows from 24 to 32 bytes. Such a mismatch
// stops the compilation here, with a message that names the macro.
//
// The library itself is always built with glm's default, packed layout: define
// none of these macros where ravelin's headers are included.
#ifndef RAVELIN_RAVELINGLMLAYOUT_H
#define RAVELIN_RAVELINGLMLAYOUT_H

#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

static_assert(glm::defaultp == glm::packed_highp,
              "ravelin is built with glm's packed default qualifier: do not define "
              "GLM_FORCE_DEFAULT_ALIGNED_GENTYPES (or GLM_FORCE_ALIGNED) where ravelin's "
              "headers are included");
static_assert(sizeof(glm::vec3) == 12 && alignof(glm::vec3) == 4,
              "ravelin is built with a 12-byte, 4-aligned glm::vec3: do not define "
              "GLM_FORCE_DEFAULT_ALIGNED_GENTYPES (or GLM_FORCE_ALIGNED) where ravelin's "
              "headers are included");
static_assert(sizeof(glm::vec4) == 16 && alignof(glm::vec4) == 4,
              "ravelin is built with a 16-byte, 4-aligned glm::vec4: do not define "
              "GLM_FORCE_DEFAULT_ALIGNED_GENTYPES (or GLM_FORCE_ALIGNED) where ravelin's "
              "headers are included");
static_assert(sizeof(glm::mat3) == 36 && alignof(glm::mat3) == 4,
              "ravelin is built with a 36-byte, 4-aligned glm::mat3: do not define "
              "GLM_FORCE_DEFAULT_ALIGNED_GENTYPES (or GLM_FORCE_ALIGNED) where ravelin's "
              "headers are included");
static_assert(sizeof(glm::mat4) == 64 && alignof(glm::mat4) == 4,
              "ravelin is built with a 64-byte, 4-aligned glm::mat4: do not define "
              "GLM_FORCE_DEFAULT_ALIGNED_GENTYPES (or GLM_FORCE_ALIGNED) where ravelin's "
              "headers are included");

#endif
