) T 
/* Clausula WHERE */
/* Clausula ORDER BY */