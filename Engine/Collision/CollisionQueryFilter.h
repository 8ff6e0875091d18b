// Which bodies a query meets and how: by a trace channel with the query's responses, or by object types.
#pragma once

#include "Collision/CollisionQueryParams.h"
#include "Collision/CollisionTypes.h"

#include <bit>

// By channel, a body meets the query with the weaker of its own response to the channel and the query's response
// to the body's object type. By object types, a body of a queried type blocks and every other body is ignored.
class FCollisionQueryFilter
{
public:
    static FCollisionQueryFilter ByChannel(
        ECollisionChannel TraceChannel,
        const FCollisionResponseParams& ResponseParams = FCollisionResponseParams::DefaultResponseParam)
    {
        FCollisionQueryFilter Filter;
        Filter.TraceChannel = TraceChannel;
        Filter.QueryResponses = ResponseParams.CollisionResponse;
        return Filter;
    }

    static FCollisionQueryFilter ByObjectTypes(const FCollisionObjectQueryParams& ObjectParams)
    {
        FCollisionQueryFilter Filter;
        Filter.bByObjectTypes = true;
        Filter.ObjectTypes = ObjectParams;
        return Filter;
    }

    ECollisionResponse GetResponse(ECollisionChannel BodyObjectType,
                                   const FCollisionResponseContainer& BodyResponses) const
    {
        if (bByObjectTypes)
        {
            return ObjectTypes.IsQueried(BodyObjectType) ? ECR_Block : ECR_Ignore;
        }
        const ECollisionResponse BodyResponse = BodyResponses.GetResponse(TraceChannel);
        const ECollisionResponse QueryResponse = QueryResponses.GetResponse(BodyObjectType);
        return BodyResponse < QueryResponse ? BodyResponse : QueryResponse;
    }

    // Of the object types Among (as bits, 1 << type), those of the bodies this filter can give a response other
    // than ignore: by object types the queried ones, by channel those the query itself does not ignore. Every
    // other body is ignored whatever its own responses.
    uint32 GetMetObjectTypes(uint32 Among) const
    {
        if (bByObjectTypes)
        {
            return Among & ObjectTypes.GetObjectTypeMask();
        }
        uint32 Met = 0;
        for (uint32 Left = Among & ((1u << ECC_MAX) - 1); Left != 0; Left &= Left - 1)
        {
            const int32 Type = std::countr_zero(Left);
            if (QueryResponses.GetResponse(static_cast<ECollisionChannel>(Type)) != ECR_Ignore)
            {
                Met |= 1u << Type;
            }
        }
        return Met;
    }

private:
    FCollisionQueryFilter() = default;

    bool bByObjectTypes = false;
    ECollisionChannel TraceChannel = ECC_Visibility;
    FCollisionResponseContainer QueryResponses;
    FCollisionObjectQueryParams ObjectTypes;
};
