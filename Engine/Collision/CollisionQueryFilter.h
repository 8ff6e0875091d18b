// Which bodies a query meets and how: by a trace channel with the query's responses, or by object types.
#pragma once

#include "Collision/CollisionQueryParams.h"
#include "Collision/CollisionTypes.h"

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

    // The object types of the bodies this filter can give a response other than ignore, as bits (1 << type): by
    // object types the queried ones, by channel those the query itself does not ignore. Every other body is
    // ignored whatever its own responses.
    uint32 GetMetObjectTypes() const
    {
        return bByObjectTypes ? ObjectTypes.GetObjectTypeMask() : QueryResponses.GetNotIgnoredChannels();
    }

private:
    FCollisionQueryFilter() = default;

    bool bByObjectTypes = false;
    ECollisionChannel TraceChannel = ECC_Visibility;
    FCollisionResponseContainer QueryResponses;
    FCollisionObjectQueryParams ObjectTypes;
};
