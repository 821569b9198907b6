#pragma once
// Weather values the race server sends with the vehicle positions. The race implements the
// getters (snow intensity of the race's snow; wind vector = wind strength times its unit
// direction) and reports "you shouldn't be there" for the setters; the race view implements the
// setters.
class RaceWeatherInterface
{
public:
    virtual ~RaceWeatherInterface() = default;

    virtual float GetSnowIntensity() = 0;
    virtual void GetWindVector(float (&afWind)[3]) = 0;
    virtual void SetSnowIntensity(float fIntensity) = 0;
    virtual void SetWindVector(const float (&afWind)[3]) = 0;
};
