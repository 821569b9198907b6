// The named registered signals: TWK_REGSIGNAL(Name, Result, Arguments...).
// A void result answers nothing. Subsystems declare further signals of their own with the
// same macro next to the code that fires or answers them.
// Included by foundation/regsignal.h; no include guard, so the list can be walked again with
// another definition of TWK_REGSIGNAL.

// Main loop, frame driver and debug overlay.
TWK_REGSIGNAL(Idle, int32_t)                                  // non-zero ends the main loop
TWK_REGSIGNAL(AppExit, void)
TWK_REGSIGNAL(FixedTickPre, void, float)                      // fixed step in seconds
TWK_REGSIGNAL(FixedTick, void, float)
TWK_REGSIGNAL(FixedTickPost, void, float)
TWK_REGSIGNAL(FrameStats, void)
TWK_REGSIGNAL(FrameUpdate, void, float)                       // frame time in seconds
TWK_REGSIGNAL(FrameRender, void, float)
TWK_REGSIGNAL(FramePost, void, float)
TWK_REGSIGNAL(FrameEnd, void)
TWK_REGSIGNAL(SetDebugText, void, int32_t, const char*)       // line index, text
TWK_REGSIGNAL(EndGame, void)

// Progress display.
TWK_REGSIGNAL(LoadProgress, void, int32_t, int32_t, float, float, const char*) // step, count, from, to, text
TWK_REGSIGNAL(ResetProgressType, void, int32_t)
TWK_REGSIGNAL(EndProgress, void)

// Databases.
TWK_REGSIGNAL(GetLocalDatabase, DBS_CDatabase*)
TWK_REGSIGNAL(GetManagerDatabase, DBS_CDatabase*)
TWK_REGSIGNAL(GetClientDatabase, DBS_CDatabase*)
TWK_REGSIGNAL(GetUsersDatabase, DBS_CDatabase*)

// Game application and game manager queries.
TWK_REGSIGNAL(InRaceServerEnded, void)
TWK_REGSIGNAL(GetLocText, const char*, int32_t)               // text id
TWK_REGSIGNAL(SetShellVariable, void, const char*, const char*) // GUI shell variable name, value
TWK_REGSIGNAL(GetGameMode, int32_t)
TWK_REGSIGNAL(GetTrackRaceMode, int32_t)
TWK_REGSIGNAL(GetCurrentDate, RegSignalTime)
TWK_REGSIGNAL(GetCurrentYear, int32_t)
TWK_REGSIGNAL(GetCurrentMonth, int32_t)
TWK_REGSIGNAL(GetCurrentDateYMD, RegSignalDate)
TWK_REGSIGNAL(GetCurrentRaceID, int32_t)
TWK_REGSIGNAL(GetCurrentStageID, int32_t)
TWK_REGSIGNAL(GetCurrentRaceIDOnClient, int32_t)
TWK_REGSIGNAL(GetCurrentStageIDOnClient, int32_t)
TWK_REGSIGNAL(GetOnlineSessionFlag, int32_t)
TWK_REGSIGNAL(GetUserTeamID, int32_t)
TWK_REGSIGNAL(GetUserCyclistID, int32_t)
TWK_REGSIGNAL(GetUserNationalTeamID, int32_t)
TWK_REGSIGNAL(GetReferenceTeamId, int32_t, int32_t)           // team id
TWK_REGSIGNAL(GetNumberText, std::string, int32_t)            // amount; the text by value
TWK_REGSIGNAL(GetDateText, std::string, RegSignalTime, int32_t) // time value, style; by value
TWK_REGSIGNAL(GetInvitationState, int32_t, int32_t, int32_t)  // team id, race id
TWK_REGSIGNAL(WCCyclistAcceptPreselect, int32_t, int32_t, int32_t) // rider id, race id
TWK_REGSIGNAL(AddFinanceLine, void, int32_t, const char*, int32_t) // kind, label, amount
TWK_REGSIGNAL(GetStaffSalariesMonthly, int32_t, int32_t)      // team id

// Race events relayed to the scripts.
TWK_REGSIGNAL(CreateInRaceInjury, void, int32_t, int32_t, int32_t) // rider, race, third value
TWK_REGSIGNAL(SendSoundEvent, void, int32_t, int32_t)
TWK_REGSIGNAL(SendInRaceEventClientOnly, void, int32_t, int32_t)
TWK_REGSIGNAL(SendSprintEvent, void, int32_t, int32_t, int32_t, int32_t)
TWK_REGSIGNAL(SendLandmarkEvent, void, int32_t, int32_t, int32_t, int32_t)
TWK_REGSIGNAL(NotifyRaceWaitingToStop, void, int32_t)
TWK_REGSIGNAL(TakeScreenshot, int32_t, void*, std::string)    // view, file name; 1 when written

// Window input.
TWK_REGSIGNAL(ActivateApp, void, int32_t)
TWK_REGSIGNAL(SetCursor, void, int32_t)
TWK_REGSIGNAL(MouseMove, void, RegSignalPosition)
TWK_REGSIGNAL(MouseMoveDelta, void, RegSignalPosition)
TWK_REGSIGNAL(MouseWheel, void, float)
TWK_REGSIGNAL(LeftButtonDown, void, RegSignalPosition)
TWK_REGSIGNAL(LeftButtonUp, void, RegSignalPosition)
TWK_REGSIGNAL(LeftButtonDoubleClick, void, RegSignalPosition)
TWK_REGSIGNAL(RightButtonDown, void, RegSignalPosition)
TWK_REGSIGNAL(RightButtonUp, void, RegSignalPosition)
TWK_REGSIGNAL(RightButtonDoubleClick, void, RegSignalPosition)
TWK_REGSIGNAL(MiddleButtonDown, void, RegSignalPosition)
TWK_REGSIGNAL(MiddleButtonUp, void, RegSignalPosition)
TWK_REGSIGNAL(MiddleButtonDoubleClick, void, RegSignalPosition)
TWK_REGSIGNAL(XButtonDown, void, RegSignalPosition)
TWK_REGSIGNAL(XButtonUp, void, RegSignalPosition)
TWK_REGSIGNAL(XButtonDoubleClick, void, RegSignalPosition)
TWK_REGSIGNAL(KeyDown, void, int32_t, int32_t)                // virtual key, 1 first press / 2 repeat
TWK_REGSIGNAL(KeyUp, void, int32_t)                           // virtual key
TWK_REGSIGNAL(Char, void, uint8_t, int16_t)                   // character, 1 or 2
TWK_REGSIGNAL(IsKeyDown, int32_t, int32_t)                    // virtual key; non-zero while held

// Game framework objects.
TWK_REGSIGNAL(GetCamera, void*)                               // engine camera
TWK_REGSIGNAL(GetWindowHandle, void*)
TWK_REGSIGNAL(SetKeyboardHandler, void, void*)                // object, null for the window

// Script-driven operations, answered by the game manager core.
TWK_REGSIGNAL(GetMaxAllowedFronts, int32_t, int32_t)          // team id
TWK_REGSIGNAL(GetIsInterSeason, int32_t, RegSignalTime)       // date
TWK_REGSIGNAL(GetTeamRaceParticipationKey, int32_t, int32_t, int32_t) // team id, race
TWK_REGSIGNAL(GetNumTeamInDivision, int32_t, int32_t)         // division id
TWK_REGSIGNAL(CompareRegions, int32_t, int32_t, int32_t)      // id a, id b
TWK_REGSIGNAL(SetTrackGameMode, void, int32_t)
TWK_REGSIGNAL(SelectStage, void, int32_t)
TWK_REGSIGNAL(SelectRace, void, int32_t)
TWK_REGSIGNAL(ChangeInvitationState, void, int32_t, int32_t, int32_t) // team id, race, state
TWK_REGSIGNAL(AddInvitationState, int32_t, int32_t, int32_t, int32_t, float)
TWK_REGSIGNAL(BuildDate, int32_t, int32_t, int32_t, int32_t)  // year, month, day
TWK_REGSIGNAL(GetCyclistCarac, int32_t, int32_t, int32_t)     // rider, characteristic
TWK_REGSIGNAL(GetCyclistCaracFloat, float, int32_t, int32_t)  // rider, characteristic
TWK_REGSIGNAL(GetMaxTeamForRace, int32_t, int32_t)            // race
TWK_REGSIGNAL(SetDebugCaracValue, void, int32_t, int32_t, int32_t) // rider, characteristic, value
TWK_REGSIGNAL(GetRiderTypeScore, float, int32_t, int32_t)     // rider, rider type
TWK_REGSIGNAL(GetCyclistRythm, float, int32_t)                // rider
TWK_REGSIGNAL(SetCyclistRaceDay, void, int32_t, int32_t)      // rider, value

// ... by race calendar and rosters.
TWK_REGSIGNAL(GetCalendarPeriodeInfo, RegSignalTime, RegSignalTime, int32_t) // value, kind
TWK_REGSIGNAL(WCCyclistAnswer, int32_t, int32_t)              // answer; text key
TWK_REGSIGNAL(GetNationalTeamState, int32_t)
TWK_REGSIGNAL(GetNationalTeamDate, RegSignalTime, int32_t)    // kind
TWK_REGSIGNAL(SetFavorisForStage, int32_t, int32_t)           // stage id
TWK_REGSIGNAL(UseFileToCreateRaceRoster, void, int32_t)       // flag

// ... by rider condition and training.
TWK_REGSIGNAL(CreateDebugInjury, void, int32_t, int32_t)      // rider, serious
TWK_REGSIGNAL(RemoveDebugInjury, void, int32_t)               // rider
TWK_REGSIGNAL(EvalInjuryTimeLeft, float, int32_t, float)      // rider, value
TWK_REGSIGNAL(GetTrainingCampCost, int32_t, int32_t, int32_t) // camp, flag
TWK_REGSIGNAL(GetTrainingCampRequestStaff, int32_t, int32_t)  // camp
TWK_REGSIGNAL(GetTrainingCampLengthMinMax, int32_t, int32_t, int32_t) // camp, maximum
TWK_REGSIGNAL(GetTrainingStageMinParticipant, int32_t, int32_t, int32_t) // camp, flag
TWK_REGSIGNAL(CancelStage, void, int32_t)                     // camp booking
TWK_REGSIGNAL(SendNewsStageConfirmation, void, int32_t)       // camp booking
TWK_REGSIGNAL(SetTrainerAndExercise, void, int32_t, int32_t)  // rider, trainer

// ... by team economy.
TWK_REGSIGNAL(GetCyclistsSalariesMonthly, int32_t, int32_t, int32_t) // team id, flag
TWK_REGSIGNAL(GetPopularityLocalized, int32_t, int32_t)       // popularity value
TWK_REGSIGNAL(GetSponsorEval, float, int32_t, int32_t)        // sponsor, evaluation kind

// ... by transfers and contracts.
TWK_REGSIGNAL(ValidateInvitationNegociation, int32_t, int32_t, float) // rider, offer
TWK_REGSIGNAL(GetInvitationCounterProposal, float, float)     // offer
TWK_REGSIGNAL(HireScout, void, int32_t)
TWK_REGSIGNAL(FireScout, void, int32_t)

// ... by classifications and palmares.
TWK_REGSIGNAL(GetJournalTitleFormated, int32_t)
TWK_REGSIGNAL(ExportLastResults, int32_t, int32_t)            // stage id
TWK_REGSIGNAL(GetDataFromClassificationRank, int32_t, int32_t, int32_t, int32_t, int32_t) // rank, kind, variant, value

// ... by the game application.
TWK_REGSIGNAL(GetRaceCyclistByTeam, int32_t, int32_t, int32_t) // race, flag
