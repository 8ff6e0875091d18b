// The rules library's point and direction: a plain triple of 32-bit floats in centimetres.
#pragma once

#include <cmath>

namespace HalcrestCore
{
struct Vector3
{
    float x = 0;
    float y = 0;
    float z = 0;
};

inline Vector3 operator+(const Vector3& A, const Vector3& B)
{
    return {A.x + B.x, A.y + B.y, A.z + B.z};
}

inline Vector3 operator-(const Vector3& A, const Vector3& B)
{
    return {A.x - B.x, A.y - B.y, A.z - B.z};
}

inline Vector3 operator*(const Vector3& A, float Scale)
{
    return {A.x * Scale, A.y * Scale, A.z * Scale};
}

inline float Dot(const Vector3& A, const Vector3& B)
{
    return A.x * B.x + A.y * B.y + A.z * B.z;
}

// Unit vector along A; a vector without length (zero, or too short to square) becomes zero.
inline Vector3 Normalized(const Vector3& A)
{
    const float Length = std::sqrt(Dot(A, A));
    if (!(Length > 0))
    {
        return {};
    }
    return {A.x / Length, A.y / Length, A.z / Length};
}
}
